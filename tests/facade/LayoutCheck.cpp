/*
 * Walks the widgets of a shown window and collects, as readable lines, what a user would see cut,
 * overlapping, misplaced or only reachable by scrolling. LayoutProblems lets the layout settle,
 * runs TCheck once on the window as it stands, then turns through the other pages of each stacked
 * widget and runs it again for each page that becomes visible. A run visits the widget tree from
 * the top down and picks the test by control class; the set of lines already seen is shared
 * between runs, so that a fault outside the pages is listed once. Exceptions come in through
 * TLayoutAllowed and are matched by object name. The stacks are put back on their first pages
 * before the list is returned.
 */
#include "LayoutCheck.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QStyleOptionSpinBox>
#include <QStyleOptionViewItem>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <map>
#include <set>

#include "LayoutPlacement.h"
#include "platform/ui/DBCtrlGrid.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/FieldDataLink.h"

namespace {

// Problems, paths and the names in TLayoutAllowed are compared and stored as UTF-8 std::string, so
// QString text passes through here first.
std::string Text(const QString& s)
{
    return s.toStdString();
}

// Begins with a blank because it is appended to the thing measured: "text" with 80 and 60 gives
// "text needs 80 px, has 60", to which callers add " of height" when it is not a width.
QString Size(int need, int have)
{
    return QString(" needs %1 px, has %2").arg(need).arg(have);
}

// The control as a reader finds it: its name, else its class and caption.
QString Name(const QWidget& w)
{
    if (!w.objectName().isEmpty())
        return w.objectName();
    QString caption;
    if (const auto* label = qobject_cast<const QLabel*>(&w))
        caption = label->text();
    else if (const auto* button = qobject_cast<const QAbstractButton*>(&w))
        caption = button->text();
    else if (const auto* box = qobject_cast<const QGroupBox*>(&w))
        caption = box->title();
    QString name = w.metaObject()->className();
    // simplified() folds line breaks and runs of blanks, so a caption of several lines still gives
    // a one-line problem.
    if (!caption.isEmpty())
        name += " \"" + caption.simplified() + "\"";
    return name;
}

// Named ancestors below the window, then the control.
std::string PathOf(const QWidget& w, const QWidget& window)
{
    QStringList parts{Name(w)};
    // Names starting with "qt_" belong to Qt's inner widgets, such as a scroll area's viewport,
    // and would only lengthen the path. An edit "edName" in a scroll area "sbData" therefore reads
    // "sbData/edName".
    for (const QWidget* p = w.parentWidget(); p && p != &window; p = p->parentWidget())
        if (!p->objectName().isEmpty() && !p->objectName().startsWith("qt_"))
            parts.prepend(p->objectName());
    return Text(parts.join('/'));
}

// A viewport is known by asking its parent for it, since by class it can be a plain QWidget.
bool IsViewport(const QWidget& w)
{
    const auto* area = qobject_cast<const QAbstractScrollArea*>(w.parentWidget());
    return area && area->viewport() == &w;
}

// Controls whose children are their own parts, placed by Qt.
bool Composite(const QWidget& w)
{
    return IsViewport(w) || qobject_cast<const QAbstractSpinBox*>(&w) ||
           qobject_cast<const QComboBox*>(&w) || qobject_cast<const QAbstractScrollArea*>(&w) ||
           qobject_cast<const QTabWidget*>(&w) || qobject_cast<const QTabBar*>(&w) ||
           qobject_cast<const QLineEdit*>(&w) || qobject_cast<const QAbstractButton*>(&w) ||
           qobject_cast<const QCalendarWidget*>(&w) || qobject_cast<const QToolBar*>(&w) ||
           qobject_cast<const QMenuBar*>(&w);
}

// Only what is on screen now: isVisible() is false for everything below a hidden ancestor, so the
// pages behind a stack's current page drop out here and are reached only after ShowPage. For the
// same reason a window that is not shown yields no children and almost no problems. Child windows
// such as dialogs are left out, as their geometry is not relative to the parent.
std::vector<QWidget*> ShownChildren(const QWidget& parent)
{
    std::vector<QWidget*> children;
    for (QObject* o : parent.children())
        if (auto* w = qobject_cast<QWidget*>(o);
            w && !w->isWindow() && w->isVisible() && !w->geometry().isEmpty())
            children.push_back(w);
    return children;
}

// A text drawn in its own background colour (a colour swatch) is not read.
bool Swatch(const QTableView& grid, const QModelIndex& index)
{
    const auto* db = qobject_cast<const TDBGrid*>(&grid);
    const auto* model = qobject_cast<const TDataSetModel*>(grid.model());
    if (!db || !model || !db->OnDrawColumnCell)
        return false;
    // The grid's own draw handler is asked for the colours, with the same cell data but without
    // painting. A handler that leaves Font invalid makes no swatch, even if Brush equals it.
    TGridCellStyle style;
    db->OnDrawColumnCell(grid.visualRect(index), index.column(),
                         model->FieldOfColumn(index.column()), index.row(), style);
    return style.Font.isValid() && style.Font == style.Brush;
}

// The edit shows the text whole: it keeps 2 px blank either side of it.
bool FitsEdit(QLineEdit& edit, const QString& text)
{
    QStyleOptionFrame opt;
    opt.initFrom(&edit);
    // Without a frame the line width must be 0, or the style would take a border off the contents
    // that the edit does not draw.
    opt.lineWidth =
        edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, &edit) : 0;
    const QRect inside = edit.style()
                             ->subElementRect(QStyle::SE_LineEditContents, &opt, &edit)
                             .marginsRemoved(edit.textMargins());
    // The 4 are the two blanks of 2 px: a text of 96 px fits an inner width of 100, one of 97 does
    // not.
    return edit.fontMetrics().horizontalAdvance(text) + 4 <= inside.width();
}

// One checker serves all pages of a window. It holds references to the window and the exceptions,
// so both must outlive it.
class TCheck {
public:
    TCheck(QWidget& window, const TLayoutAllowed& allowed) : window_(window), allowed_(allowed) {}

    void Run(std::vector<std::string>& problems, std::set<std::string>& seen)
    {
        // found_ holds the problems of this run only, while seen lives with the caller and spans
        // the runs. A line counts as the same problem only if path and text agree, so a control
        // whose measured pixels differ on another page is listed again.
        found_.clear();
        if (const auto reason = LargerThanScreen(window_))
            Report(window_, *reason);
        Visit(window_);
        for (const std::string& p : found_)
            if (seen.insert(p).second)
                problems.push_back(p);
    }

private:
    void Report(const QWidget& w, const QString& reason)
    {
        found_.push_back(PathOf(w, window_) + ": " + Text(reason));
    }

    // The parts of a composite control are not placed by the form; a
    // scroll area's content is looked at by its scroll range.
    void Visit(QWidget& w)
    {
        // The window's own frame and title are not a caption within the form, so the class tests
        // start with its children.
        if (&w != &window_)
            Captions(w);
        if (auto* area = qobject_cast<QAbstractScrollArea*>(&w); area && OwnControl(w))
            Scrolling(*area);
        const std::vector<QWidget*> children = ShownChildren(w);
        // Only the placing test stops at composite controls. The walk still goes into them, which
        // is how the tab bar of a tab widget, the edit inside a spin box and the content of a
        // scroll area get their own tests.
        if (!Composite(w))
            Placement(w, children);
        for (QWidget* child : children)
            Visit(*child);
    }

    bool Allowed(const QWidget& a, const QWidget& b) const
    {
        // Placement names a pair in the order of the child list, which the writer of an exception
        // need not know, so both orders match.
        const std::string x = Text(a.objectName()), y = Text(b.objectName());
        return std::any_of(
            allowed_.overlaps.begin(), allowed_.overlaps.end(), [&](const TOverlap& o) {
                return (o.first == x && o.second == y) || (o.first == y && o.second == x);
            });
    }

    // Placed by the form, not a part of a composite control (a calendar's table).
    static bool OwnControl(const QWidget& w)
    {
        // A viewport counts as composite, yet what lies in it was put there by the form, hence the
        // exception for it. A table inside a calendar has a composite parent that is no viewport
        // and is left out.
        const QWidget* parent = w.parentWidget();
        return !parent || !Composite(*parent) || IsViewport(*parent);
    }

    // Content that needs scrolling at the window's size is content out of
    // sight, unless the form scrolls there on purpose; the rows of a grid
    // and the lines of a text are its data and may scroll.
    void Scrolling(QAbstractScrollArea& area)
    {
        // An area named in the exceptions is excused in both directions.
        const std::string name = Text(area.objectName());
        if (std::find(allowed_.scrolling.begin(), allowed_.scrolling.end(), name) !=
            allowed_.scrolling.end())
            return;
        const bool rows = qobject_cast<QAbstractItemView*>(&area) ||
                          qobject_cast<QTextEdit*>(&area) || qobject_cast<QPlainTextEdit*>(&area);
        // Sideways scrolling is reported for grids and texts too; their exemption as data holds
        // only for the vertical direction below.
        if (const int x = HiddenWidth(area); x > 0)
            Report(area, QString("content needs scrolling sideways (%1 px out of sight)").arg(x));
        const QScrollBar& bar = *area.verticalScrollBar();
        if (const int y = bar.maximum() - bar.minimum(); y > 0 && !rows)
            Report(area, QString("content needs scrolling down (%1 px out of sight)").arg(y));
    }

    // A grid scrolls by columns: its columns' width beyond its viewport.
    static int HiddenWidth(QAbstractScrollArea& area)
    {
        // A table's horizontal scroll bar may count columns instead of pixels, so its range says
        // nothing about width. Columns of 500 px in a viewport of 460 give 40; a negative result
        // means there is room left, and the caller ignores it.
        if (const auto* grid = qobject_cast<const QTableView*>(&area))
            return grid->horizontalHeader()->length() - grid->viewport()->width();
        const QScrollBar& bar = *area.horizontalScrollBar();
        return bar.maximum() - bar.minimum();
    }

    // Geometry of the children is relative to the parent, so it is compared with the parent's
    // rect(), which starts at 0,0. In a parent 200 px wide, a child at x 180 with width 40 is
    // reported as cut, while one at x 200 lies wholly outside and passes.
    void Placement(const QWidget& parent, const std::vector<QWidget*>& children)
    {
        const auto* box = qobject_cast<const QGroupBox*>(&parent);
        for (std::size_t i = 0; i < children.size(); ++i) {
            const QRect r = children[i]->geometry();
            if (const auto reason = box ? OnGroupFrame(*box, *children[i]) : std::nullopt)
                Report(*children[i], *reason);
            // Wholly outside is out of sight (a compact view), partly outside is cut.
            if (parent.rect().intersects(r) && !parent.rect().contains(r))
                Report(*children[i], QString("lies partly outside %1 (%2,%3 %4x%5 in %6x%7)")
                                         .arg(Name(parent))
                                         .arg(r.x())
                                         .arg(r.y())
                                         .arg(r.width())
                                         .arg(r.height())
                                         .arg(parent.width())
                                         .arg(parent.height()));
            // Starting at i + 1 takes each pair once. Neighbours that only touch do not intersect:
            // a control at x 0 with width 50 covers 0 to 49, and the next may begin at 50.
            for (std::size_t j = i + 1; j < children.size(); ++j)
                if (r.intersects(children[j]->geometry()) && !Allowed(*children[i], *children[j]))
                    Report(*children[i], "overlaps " + Name(*children[j]));
        }
    }

    // The casts match derived classes as well, so a push button or check box arrives in Button,
    // which sorts them further. A class not named here, such as a combo box, gets no caption test
    // of its own.
    void Captions(QWidget& w)
    {
        if (auto* label = qobject_cast<QLabel*>(&w))
            Label(*label);
        else if (auto* button = qobject_cast<QAbstractButton*>(&w))
            Button(*button);
        else if (auto* box = qobject_cast<QGroupBox*>(&w))
            GroupBox(*box);
        else if (auto* spin = qobject_cast<QAbstractSpinBox*>(&w))
            Spin(*spin);
        else if (auto* grid = qobject_cast<QTableView*>(&w))
            Grid(*grid);
        else if (auto* tabs = qobject_cast<QTabBar*>(&w))
            TabBar(*tabs);
        else if (auto* edit = qobject_cast<QLineEdit*>(&w))
            LineEdit(*edit);
        else if (auto* rows = qobject_cast<TDBCtrlGrid*>(&w))
            CtrlGridRows(*rows);
    }

    // Every tab whole side by side, none behind the bar's arrows.
    void TabBar(QTabBar& bar)
    {
        // A bar at the left or right side stacks its tabs along its height, so there the height is
        // what can run short.
        const bool across =
            bar.shape() == QTabBar::RoundedNorth || bar.shape() == QTabBar::RoundedSouth ||
            bar.shape() == QTabBar::TriangularNorth || bar.shape() == QTabBar::TriangularSouth;
        const int need = across ? bar.sizeHint().width() : bar.sizeHint().height();
        const int have = across ? bar.width() : bar.height();
        if (need > have)
            Report(bar, "tabs need their arrows or cut captions;" + Size(need, have));
    }

    // A text longer than its field is shown from its start (where no one types).
    void LineEdit(QLineEdit& edit)
    {
        // With the cursor at 0 the text is already shown from its start. An edit with the focus
        // may be scrolled by typing, and a password field shows no readable text.
        if (edit.hasFocus() || edit.cursorPosition() == 0 || edit.echoMode() != QLineEdit::Normal)
            return;
        if (!FitsEdit(edit, edit.text()))
            Report(edit, "shows the end of \"" + edit.text() + "\", not its start");
    }

    // The other rows in view show each edit's text for their row, whole.
    void CtrlGridRows(TDBCtrlGrid& grid)
    {
        const TGridSource* source = grid.DataSource();
        if (!source || !source->Active())
            return;
        // TopRow() + RowCount() can pass the end of the data: with 10 rows, TopRow 8 and 4 rows in
        // view, only rows 8 and 9 are tested.
        const int end = std::min(source->RowCount(), grid.TopRow() + grid.RowCount());
        for (QLineEdit* edit : grid.Panel()->findChildren<QLineEdit*>()) {
            // An edit that is not data-aware has no text per row; the null pointer then ends the
            // loop before its first step.
            const auto* shown = dynamic_cast<const TDataAwareControl*>(edit);
            for (int row = grid.TopRow(); shown && row < end; ++row) {
                const QString text = QString::fromStdString(shown->RowText(row));
                if (row != source->CurrentRow() && !FitsEdit(*edit, text)) {
                    // Text and control name are filled in by one arg call, so a "%1" inside the
                    // data is not taken for a placeholder. The break keeps it to the first cut row
                    // of each edit.
                    Report(
                        grid,
                        QString("row %1 cuts \"%2\" short in %3").arg(row).arg(text, Name(*edit)));
                    break;
                }
            }
        }
    }

    void Label(QLabel& label)
    {
        if (label.text().isEmpty())
            return;
        // QLabel turns "&" into an underlined letter only when it has a buddy; without one, plain
        // text shows the character. Rich text is left out because there "&" begins an entity such
        // as "&amp;".
        const bool rich = label.textFormat() == Qt::RichText ||
                          (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(label.text()));
        if (!rich && !label.buddy() && label.text().contains('&'))
            Report(label, "shows a literal \"&\" in \"" + label.text() + "\"");
        if (const QWidget* control = ControlOfLabel(label))
            if (const auto reason = NotBeside(label, *control, window_))
                Report(label, "its control " + *reason);
        // A wrapped label can always trade width for height, so its width is taken as given and
        // only the height it then needs is tested. The minimum size hint used below does not
        // describe the text at the present width.
        if (label.wordWrap()) {
            const int need = label.heightForWidth(label.width());
            if (need > label.height())
                Report(label, "wrapped text" + Size(need, label.height()) + " of height");
            return;
        }
        const QSize need = label.minimumSizeHint();
        if (need.width() > label.width())
            Report(label, "text" + Size(need.width(), label.width()));
        if (need.height() > label.height())
            Report(label, "text" + Size(need.height(), label.height()) + " of height");
    }

    // Measures the caption against the room the style leaves inside the button, rather than
    // against the size hint, which includes margins that may shrink without cutting any letter.
    void PushButton(QPushButton& button)
    {
        QStyleOptionButton opt;
        opt.initFrom(&button);
        opt.features = QStyleOptionButton::None;
        // A style may keep a rim free around a button that can become the default one, which
        // narrows the contents; the flag has to be set for that to be counted.
        if (button.autoDefault() || button.isDefault())
            opt.features |= QStyleOptionButton::AutoDefaultButton;
        opt.text = button.text();
        const QRect contents =
            button.style()->subElementRect(QStyle::SE_PushButtonContents, &opt, &button);
        // TextShowMnemonic leaves the marker out of the width, so "&Save" is measured as "Save".
        // An icon adds its width and a gap of 4 px: 60 px of text with a 16 px icon need 80.
        int need = button.fontMetrics().size(Qt::TextShowMnemonic, button.text()).width();
        if (!button.icon().isNull())
            need += button.iconSize().width() + 4;
        if (need > contents.width())
            Report(button, "caption" + Size(need, contents.width()));
    }

    void Button(QAbstractButton& button)
    {
        if (button.text().isEmpty())
            return;
        // A button whose height depends on its width wraps its caption, so it is judged by height
        // alone, before the class tests that assume a single line.
        if (button.hasHeightForWidth()) {
            const int need = button.heightForWidth(button.width());
            if (need > button.height())
                Report(button, "wrapped caption" + Size(need, button.height()) + " of height");
            return;
        }
        if (auto* tool = qobject_cast<QToolButton*>(&button)) {
            ToolButton(*tool);
            return;
        }
        if (auto* push = qobject_cast<QPushButton*>(&button)) {
            PushButton(*push);
            return;
        }
        // What remains, such as check boxes and radio buttons, is judged by the size hint, which
        // includes the indicator beside the text.
        const int need = button.sizeHint().width();
        if (need > button.width())
            Report(button, "caption" + Size(need, button.width()));
    }

    // Caption and icon within the frame (a tool button's size hint adds
    // blanks of its own).
    void ToolButton(QToolButton& button)
    {
        const bool icon =
            !button.icon().isNull() && button.toolButtonStyle() != Qt::ToolButtonTextOnly;
        // An icon-only button does not draw its text, but without an icon Qt shows the text after
        // all, so that case is still measured.
        if (button.toolButtonStyle() == Qt::ToolButtonIconOnly && icon)
            return;
        int need = button.fontMetrics().size(Qt::TextShowMnemonic, button.text()).width() +
                   2 * button.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &button);
        // Only an icon beside the text takes width from it; one above the text does not. With 50
        // px of text, a 1 px frame and a 16 px icon the need is 50 + 2 + 16 + 4 = 72.
        if (icon && button.toolButtonStyle() == Qt::ToolButtonTextBesideIcon)
            need += button.iconSize().width() + 4;
        if (need > button.width())
            Report(button, "caption" + Size(need, button.width()));
    }

    void GroupBox(QGroupBox& box)
    {
        // The minimum size hint can also grow with the box's contents, so a box without a title is
        // not reported for it.
        const int need = box.minimumSizeHint().width();
        if (!box.title().isEmpty() && need > box.width())
            Report(box, "title" + Size(need, box.width()));
    }

    // The largest value of its range (its size hint) and the value shown.
    void Spin(QAbstractSpinBox& spin)
    {
        QStyleOptionSpinBox opt;
        opt.initFrom(&spin);
        opt.frame = spin.hasFrame();
        opt.buttonSymbols = spin.buttonSymbols();
        opt.subControls = QStyle::SC_SpinBoxFrame | QStyle::SC_SpinBoxEditField |
                          QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
        // text() includes prefix and suffix. The style then adds frame and buttons to this width,
        // which makes it comparable with the size hint. With a hint of 70, 82 for the shown value
        // and a width of 75, the larger one decides and the box is reported.
        const QSize text(spin.fontMetrics().horizontalAdvance(spin.text() + u' ') + 2,
                         spin.height());
        const int shown =
            spin.style()->sizeFromContents(QStyle::CT_SpinBox, &opt, text, &spin).width();
        const int need = std::max(spin.sizeHint().width(), shown);
        if (need > spin.width())
            Report(spin, "value \"" + spin.text() + "\" or its largest" + Size(need, spin.width()));
    }

    void Grid(QTableView& grid)
    {
        const QHeaderView* header = grid.horizontalHeader();
        const QAbstractItemModel* model = grid.model();
        // Cells and Rows use the model without asking again, so a grid without one must end here.
        if (!model)
            return;
        for (int column = 0; column < model->columnCount(); ++column) {
            if (grid.isColumnHidden(column) || header->sectionSize(column) == 0)
                continue;
            const QString title = model->headerData(column, Qt::Horizontal).toString();
            const int have = header->sectionSize(column);
            // A hidden header shows no title to cut, but the title is still passed on, because
            // Cells uses it to find exceptions and to name the column.
            if (header->isVisible() && !title.isEmpty() && header->sectionSizeHint(column) > have)
                Report(grid, "column title \"" + title + "\"" +
                                 Size(header->sectionSizeHint(column), have));
            Cells(grid, column, title);
        }
        Rows(grid);
        if (const auto reason = LessThanOneRow(grid))
            Report(grid, *reason);
    }

    // The rows the grid holds, each cell's text whole at its column's width
    // (the grid line takes a pixel of it); the first cut one of a column.
    void Cells(QTableView& grid, int column, const QString& title)
    {
        // An exception is the pair of grid name and column title, so it stops matching when the
        // title is reworded.
        const TCutColumn self{Text(grid.objectName()), Text(title)};
        if (std::find(allowed_.cutColumns.begin(), allowed_.cutColumns.end(), self) !=
            allowed_.cutColumns.end())
            return;
        const QAbstractItemModel& model = *grid.model();
        const int have = grid.columnWidth(column) - (grid.showGrid() ? 1 : 0);
        // Goes through all rows of the model, not only those in view, since the user can scroll to
        // the others.
        for (int row = 0; row < model.rowCount(); ++row) {
            const QModelIndex index = model.index(row, column);
            const QString text = index.data(Qt::DisplayRole).toString();
            if (grid.isRowHidden(row) || text.isEmpty() || Swatch(grid, index))
                continue;
            QStyleOptionViewItem opt;
            opt.initFrom(&grid);
            opt.widget = &grid;
            opt.font = grid.font();
            opt.fontMetrics = grid.fontMetrics();
            // The cell's own delegate is asked, so its margins and any special drawing count as
            // well. A column of 80 px with grid lines has 79 for the cell; a need of 80 is
            // reported.
            const int need = grid.itemDelegateForIndex(index)->sizeHint(opt, index).width();
            if (need > have) {
                const QString spalte =
                    title.isEmpty() ? QString::number(column) : "\"" + title + "\"";
                Report(grid,
                       QString("cell \"%1\" (row %2, column %3)").arg(text).arg(row).arg(spalte) +
                           Size(need, have));
                return;
            }
        }
    }

    // The set is sorted and holds each height once, so more than one entry means uneven rows, and
    // its first and last are the extremes: 20, 20 and 24 give "20 to 24 px".
    void Rows(QTableView& grid)
    {
        std::set<int> heights;
        for (int row = 0; row < grid.model()->rowCount(); ++row)
            if (!grid.isRowHidden(row))
                heights.insert(grid.rowHeight(row));
        if (heights.size() > 1)
            Report(grid, QString("rows of different heights (%1 to %2 px)")
                             .arg(*heights.begin())
                             .arg(*heights.rbegin()));
    }

    QWidget& window_;
    const TLayoutAllowed& allowed_;
    std::vector<std::string> found_;
};

// Qt posts layout work as events, so sizes read straight after a change may be the old ones.
// Laying out one widget can post a request for another, hence several rounds instead of one.
void Settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QApplication::processEvents();
    }
}

// Shows the page of a stacked control and every page above it; false when
// the stack stays hidden.
bool ShowPage(QStackedWidget& stack, int index)
{
    // A stack nested in another one is visible only if each outer stack shows the page that holds
    // it, so the walk up to the window turns those as well. A tab widget keeps its pages in a
    // QStackedWidget too, so tabs are covered the same way. The result is still false if something
    // else on the way up is hidden.
    stack.setCurrentIndex(index);
    for (QWidget* w = &stack; w->parentWidget(); w = w->parentWidget())
        if (auto* outer = qobject_cast<QStackedWidget*>(w->parentWidget()))
            outer->setCurrentWidget(w);
    Settle();
    return stack.isVisible();
}

// An empty folder name means that no pictures are wanted.
void Picture(QWidget& window, const QString& folder, const QString& name)
{
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    window.grab().save(folder + "/" + name + ".png");
}

}  // namespace

// The window must already be shown, or its controls count as invisible. The list is in the order
// of finding, without repeats, and empty when nothing was found.
std::vector<std::string> LayoutProblems(QWidget& window, const TLayoutAllowed& allowed,
                                        const QString& screenshotFolder, const QString& name)
{
    std::vector<std::string> problems;
    std::set<std::string> seen;
    TCheck check(window, allowed);
    Settle();
    check.Run(problems, seen);
    Picture(window, screenshotFolder, name);
    const QList<QStackedWidget*> stacks = window.findChildren<QStackedWidget*>();
    // The pages are noted for all stacks before the first is turned, because ShowPage also turns
    // outer stacks and their starting page would otherwise be lost.
    std::map<QStackedWidget*, int> current;
    for (QStackedWidget* s : stacks)
        current[s] = s->currentIndex();
    for (QStackedWidget* stack : stacks)
        for (int page = 0; page < stack->count(); ++page) {
            // The page a stack began on needs no turn of its own: the first run saw it if the
            // stack was visible then.
            if (page == current[stack] || !ShowPage(*stack, page))
                continue;
            check.Run(problems, seen);
            // Pictures are told apart by page: for a window "Patient" the unnamed page 2 becomes
            // "Patient-2", a named one carries its object name.
            QString pageName = stack->widget(page)->objectName();
            if (pageName.isEmpty())
                pageName = QString::number(page);
            Picture(window, screenshotFolder, name + "-" + pageName);
        }
    // Leaves the window as the caller had it, and the last Settle lets the layout follow before
    // the caller goes on.
    for (auto [stack, index] : current)
        stack->setCurrentIndex(index);
    Settle();
    return problems;
}
