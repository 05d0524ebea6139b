/*
 * Corrects group boxes whose children sit at fixed positions. FitGroupBoxes gathers the boxes,
 * deepest first, and Fit shifts, narrows and finally encloses the children of each one. The total
 * downward shift stays on the box as a dynamic property, from which FittedTop translates a
 * designed position later.
 */
#include "platform/ui/GroupBoxFit.h"

#include <QGroupBox>
#include <QLayout>

#include <algorithm>
#include <vector>

namespace {

// How far a group's controls moved down, kept on the group.
constexpr char kDown[] = "orvanoFittedDown";

int Depth(const QWidget* w)
{
    int depth = 0;
    for (; w; w = w->parentWidget())
        ++depth;
    return depth;
}

std::vector<QWidget*> Controls(QGroupBox& box)
{
    std::vector<QWidget*> controls;
    // Child widgets that are windows of their own are not positioned inside the box, so they are
    // left out.
    for (QWidget* w : box.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!w->isWindow())
            controls.push_back(w);
    return controls;
}

// The controls below the group in its parent, beside none of it, move down.
void Grow(QGroupBox& box, int more)
{
    // Taken before the resize, because neighbours are judged by the old lower edge. With y 10 and
    // height 50 the bottom is 59, so a control at 60 moves.
    const QRect before = box.geometry();
    box.resize(box.width(), box.height() + more);
    QWidget* parent = box.parentWidget();
    if (!parent)
        return;
    for (QWidget* w : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w != &box && !w->isWindow() && w->y() > before.bottom() && w->x() <= before.right() &&
            w->geometry().right() >= before.left())
            w->move(w->x(), w->y() + more);
}

void Fit(QGroupBox& box)
{
    const std::vector<QWidget*> controls = Controls(box);
    if (controls.empty() || box.layout())
        return;
    const QRect inside = box.contentsRect();
    const auto top = std::min_element(controls.begin(), controls.end(),
                                      [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
    // All controls move by the same amount, which keeps their spacing: with the inside starting at
    // 20 and the topmost control at 12, each moves 8. A second run finds 0 and adds nothing.
    if (const int down = inside.top() - (*top)->y(); down > 0) {
        for (QWidget* w : controls)
            w->move(w->x(), w->y() + down);
        box.setProperty(kDown, box.property(kDown).toInt() + down);
    }
    // A control wider than the inside whose content fits it ends at the frame.
    for (QWidget* w : controls)
        if (const int width = inside.right() + 1 - w->x();
            w->width() > width && w->sizeHint().width() <= width)
            w->resize(width, w->height());
    // Starting from the inside's own bottom means the box can grow but not shrink. With 99 here
    // and a control reaching 107, it grows by 8.
    int bottom = inside.bottom();
    for (QWidget* w : controls)
        bottom = std::max(bottom, w->geometry().bottom());
    if (bottom > inside.bottom())
        Grow(box, bottom - inside.bottom());
}

}  // namespace

void FitGroupBoxes(QWidget& root)
{
    QList<QGroupBox*> boxes = root.findChildren<QGroupBox*>();
    if (auto* box = qobject_cast<QGroupBox*>(&root))
        boxes.append(box);
    // An inner box that grows changes what its outer box has to enclose, so the outer one must be
    // fitted afterwards.
    std::stable_sort(boxes.begin(), boxes.end(),
                     [](QGroupBox* a, QGroupBox* b) { return Depth(a) > Depth(b); });
    for (QGroupBox* box : boxes)
        Fit(*box);
}

int FittedTop(const QWidget& control, int top)
{
    const auto* box = qobject_cast<const QGroupBox*>(control.parentWidget());
    return box ? top + box->property(kDown).toInt() : top;
}

void SetFittedTitle(QGroupBox& box, const QString& title)
{
    // The full title is set first because the minimum size hint measured next depends on it.
    box.setTitle(title);
    // The box needs as many pixels more as its title is wider.
    if (const int over = box.minimumSizeHint().width() - box.width(); over > 0) {
        // A title 120 pixels wide in a box 30 too narrow leaves 90 for the elided text.
        const int room = box.fontMetrics().horizontalAdvance(title) - over;
        box.setTitle(box.fontMetrics().elidedText(title, Qt::ElideRight, room));
    }
}
