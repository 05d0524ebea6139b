#pragma once
// A findings text pasted into an editor as a word processor offers it on
// the clipboard: as RTF.

#include <QApplication>
#include <QByteArray>
#include <QClipboard>
#include <QMimeData>
#include <QTextEdit>

#include <memory>
#include <string>

namespace testrtf {

inline void PasteRtf(QTextEdit& edit, const std::string& rtf)
{
    auto mime = std::make_unique<QMimeData>();
    mime->setData("text/rtf", QByteArray::fromStdString(rtf));
    QApplication::clipboard()->setMimeData(mime.release());
    edit.paste();
}

}  // namespace testrtf
