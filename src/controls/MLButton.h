#pragma once
// Push button (with the modal result of the form buttons) whose caption
// wraps (MultiLine, on by default).

#include "controls/MultiLineCaption.h"
#include "platform/ui/Button.h"

class TMultiLineBtn : public TMultiLineCaption<TButton> {
    Q_OBJECT

public:
    explicit TMultiLineBtn(const QString& caption = {}, QWidget* parent = nullptr);
};
