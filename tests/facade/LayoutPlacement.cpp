/*
 * Tests where controls stand, each test returning the reason for a fault or nullopt when it finds
 * none. ControlOfLabel pairs a label with its control by buddy or by comparing normalised caption
 * and object name; NotBeside then judges that pair, using the same pairing for the neighbouring
 * labels to learn where their fields start. Labels and controls are compared in window
 * coordinates, a group's child in its group's own. The functions keep no state between calls and
 * only read the widgets, so geometry, visibility and text must be final before they run.
 */
#include "LayoutPlacement.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// Farthest a control may stand beneath its label, or off its column of
// fields.
constexpr int kBeneathGap = 8;
// The shortest caption a field's name may end with ("min" names no field).
constexpr int kEndingChars = 4;

// A buddy may have another parent than its label, so their own positions can't be compared. mapTo
// needs window to be an ancestor of w.
QRect InWindow(const QWidget& w, const QWidget& window)
{
    return QRect(w.mapTo(&window, QPoint(0, 0)), w.size());
}

// Letters and digits only, in lower case.
QString Key(const QString& text)
{
    // Dropping the "&" of a mnemonic lets "Auftrags&nummer" and "AuftragsNummer" both become
    // "auftragsnummer".
    QString key;
    for (QChar c : text)
        if (c.isLetterOrNumber())
            key += c.toLower();
    return key;
}

// The name without its lower-case kind prefix (ed, cbx, jvded ...).
QString NameKey(const QString& name)
{
    // "edAktAlter" loses "ed" and gives "aktalter". A name with no prefix, or in lower case
    // throughout, gives an empty key, which matches no caption.
    qsizetype i = 0;
    while (i < name.size() && name[i].isLower())
        ++i;
    return i == 0 || i == name.size() ? QString() : Key(name.mid(i));
}

// The ends are exclusive, so ranges that merely touch don't overlap. QRect's bottom() and right()
// are inclusive, hence the + 1 at the calls.
bool Overlap(int a1, int a2, int b1, int b2)
{
    return std::max(a1, b1) < std::min(a2, b2);
}

QString At(const QRect& r)
{
    return QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Where the controls of the other labels at the label's left edge start,
// each on its label's line: the column of fields the label's field lines
// up with.
std::vector<int> FieldColumn(const QLabel& label, const QWidget& window)
{
    std::vector<int> starts;
    const QWidget* parent = label.parentWidget();
    if (!parent)
        return starts;
    for (const QLabel* other : parent->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        if (other == &label || !other->isVisible() || other->x() != label.x())
            continue;
        const QWidget* control = ControlOfLabel(*other);
        if (!control || !control->isVisible())
            continue;
        const QRect o = InWindow(*other, window), oc = InWindow(*control, window);
        if (Overlap(o.top(), o.bottom() + 1, oc.top(), oc.bottom() + 1) && oc.left() > o.left())
            starts.push_back(oc.left());
    }
    return starts;
}

// A field after its label stands beyond the column of fields it belongs
// to; a label alone at its left edge sets its own column.
std::optional<int> BeyondFieldColumn(const QLabel& label, const QRect& l, const QRect& c,
                                     const QWidget& window)
{
    if (c.left() < l.left())
        return std::nullopt;
    const std::vector<int> starts = FieldColumn(label, window);
    if (starts.empty())
        return std::nullopt;
    // With fields starting at 100 and 200, a control at 150 is 50 px beyond the leftmost and near
    // neither, so 50 is returned; at 108 or 195 it passes. Anything left of the leftmost start
    // passes too.
    const int column = *std::min_element(starts.begin(), starts.end());
    if (c.left() - column <= kBeneathGap || std::any_of(starts.begin(), starts.end(), [&](int s) {
            return std::abs(c.left() - s) <= kBeneathGap;
        }))
        return std::nullopt;
    return c.left() - column;
}

}  // namespace

std::optional<QString> LargerThanScreen(const QWidget& window)
{
    const QSize size = window.size();
    if (size.width() <= kSmallestScreen.width() && size.height() <= kSmallestScreen.height())
        return std::nullopt;
    return QString("is %1 x %2 px, larger than a %3 x %4 screen")
        .arg(size.width())
        .arg(size.height())
        .arg(kSmallestScreen.width())
        .arg(kSmallestScreen.height());
}

// A buddy wins even when hidden, which NotBeside reports; the search by name passes over hidden
// siblings.
const QWidget* ControlOfLabel(const QLabel& label)
{
    if (label.buddy())
        return label.buddy();
    const QString caption = Key(label.text());
    const QWidget* parent = label.parentWidget();
    if (caption.isEmpty() || !parent)
        return nullptr;
    // The one field the caption names whole, else the one whose name ends
    // with it (edAktAlter for "Alter").
    const QWidget* found = nullptr;
    const QWidget* ending = nullptr;
    int endings = 0;
    for (const QWidget* w : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!w->isVisible() || !(w->focusPolicy() & Qt::TabFocus) ||
            qobject_cast<const QAbstractButton*>(w))
            continue;
        const QString key = NameKey(w->objectName());
        if (key == caption) {
            // Two whole matches are ambiguous, so the label gets no control rather than a guessed
            // one.
            if (found)
                return nullptr;
            found = w;
        } else if (caption.size() >= kEndingChars && key.endsWith(caption)) {
            ending = w;
            ++endings;
        }
    }
    // A whole match beats any endings, wherever it came among the siblings; two or more endings
    // name nothing.
    return found ? found : endings == 1 ? ending : nullptr;
}

std::optional<QString> NotBeside(const QLabel& label, const QWidget& control, const QWidget& window)
{
    const QString name =
        control.objectName().isEmpty() ? control.metaObject()->className() : control.objectName();
    if (!control.isVisible())
        return name + " is not shown";
    const QRect l = InWindow(label, window), c = InWindow(control, window);
    const bool onLine = Overlap(l.top(), l.bottom() + 1, c.top(), c.bottom() + 1);
    // 0 when the control starts on the pixel row right below the label, negative when it starts
    // higher.
    const int beneath = c.top() - l.bottom() - 1;
    const bool under = Overlap(l.left(), l.right() + 1, c.left(), c.right() + 1) && beneath >= 0 &&
                       beneath <= kBeneathGap;
    if (under)
        return std::nullopt;
    if (onLine) {
        const std::optional<int> beyond = BeyondFieldColumn(label, l, c, window);
        if (!beyond)
            return std::nullopt;
        return QString(
                   "%1 stands %2 px beyond its column's fields on its line (%3; the label at %4)")
            .arg(name)
            .arg(*beyond)
            .arg(At(c), At(l));
    }
    return QString("%1 is not beside it (%2; the label at %3)").arg(name, At(c), At(l));
}

// The child must be a direct one, as its geometry is compared with the group's own rectangles. A
// child reaching outside the group altogether gets no reason here.
std::optional<QString> OnGroupFrame(const QGroupBox& box, const QWidget& child)
{
    const QRect inside = box.contentsRect(), r = child.geometry();
    if (inside.contains(r) || !box.rect().contains(r))
        return std::nullopt;
    const QString where =
        r.top() < inside.top() && !box.title().isEmpty() ? "title or frame" : "frame";
    return QString("lies on its group's %1 (%2; inside is %3)").arg(where, At(r), At(inside));
}

std::optional<QString> LessThanOneRow(const QTableView& grid)
{
    const QAbstractItemModel* model = grid.model();
    if (!model)
        return std::nullopt;
    // With the header hidden, row 0 holds the titles, so two rows must fit: at 20 px each, a 39 px
    // viewport is reported. Hidden rows don't count, and a grid without rows needs 0 px and
    // passes.
    int rows = grid.horizontalHeader()->isVisible() ? 1 : 2;
    int need = 0;
    for (int row = 0; row < model->rowCount() && rows > 0; ++row)
        if (!grid.isRowHidden(row)) {
            need += grid.rowHeight(row);
            --rows;
        }
    // The viewport leaves out the header, frame and scroll bars.
    const int have = grid.viewport()->height();
    if (need <= have)
        return std::nullopt;
    return QString("shows less than one row below its titles (needs %1 px, has %2)")
        .arg(need)
        .arg(have);
}
