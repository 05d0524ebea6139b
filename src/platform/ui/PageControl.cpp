/*
 * Keeps a tab bar and a stack of pages in step with a list of sheets. sheets_ and active_ hold the
 * state; UpdateTabs rebuilds the bar from them after a change of caption, tab visibility or active
 * page. A user's choice comes the other way: the bar's signal reaches TabClicked, which finds the
 * sheet, switches the stack and raises OnChange. Hidden tabs make tab indexes differ from page
 * indexes, and TabIndex and SheetOfTab convert between them.
 */
#include "platform/ui/PageControl.h"

#include <QBoxLayout>
#include <QPainter>
#include <QStackedWidget>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QTabBar>

#include <algorithm>

// The tab bar; draws through the page control's OnDrawTab when it is set.
class TPageTabBar : public QTabBar {
public:
    explicit TPageTabBar(TPageControl* owner) : QTabBar(owner), owner_(owner) {}

protected:
    void paintEvent(QPaintEvent* event) override
    {
        if (!owner_->OnDrawTab) {
            QTabBar::paintEvent(event);
            return;
        }
        QStylePainter painter(this);
        for (int i = 0; i < count(); ++i) {
            QStyleOptionTab option;
            initStyleOption(&option, i);
            // Only the shape is drawn here; the caption is left to OnDrawTab, which has to draw it
            // if it is wanted.
            painter.drawControl(QStyle::CE_TabBarTabShape, option);
            owner_->OnDrawTab(painter, i, tabRect(i), i == currentIndex());
        }
    }

private:
    TPageControl* owner_;
};

TTabSheet::TTabSheet(TPageControl* owner, QWidget* parent) : QWidget(parent), owner_(owner) {}

void TTabSheet::SetCaption(const std::string& caption)
{
    caption_ = caption;
    owner_->UpdateTabs();
}

void TTabSheet::SetTabVisible(bool visible)
{
    // Spares rebuilding the whole bar when nothing changes.
    if (tabVisible_ == visible)
        return;
    tabVisible_ = visible;
    owner_->UpdateTabs();
}

void TTabSheet::SetHighlighted(bool highlighted)
{
    highlighted_ = highlighted;
    owner_->bar_->update();
}

int TTabSheet::PageIndex() const
{
    const auto& sheets = owner_->sheets_;
    return static_cast<int>(std::find(sheets.begin(), sheets.end(), this) - sheets.begin());
}

int TTabSheet::TabIndex() const
{
    // Counts the visible tabs before this one. With sheets A, B and C and B's tab hidden, C has
    // tab index 1 but page index 2.
    if (!tabVisible_)
        return -1;
    int index = 0;
    for (const TTabSheet* s : owner_->sheets_) {
        if (s == this)
            return index;
        if (s->tabVisible_)
            ++index;
    }
    return -1;
}

TPageControl::TPageControl(QWidget* parent) : QWidget(parent)
{
    bar_ = new TPageTabBar(this);
    bar_->setObjectName("tabs");
    stack_ = new QStackedWidget(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar_);
    layout->addWidget(stack_, 1);
    QObject::connect(bar_, &QTabBar::currentChanged, this, [this](int i) { TabClicked(i); });
}

TPageControl::~TPageControl() = default;

TTabSheet* TPageControl::AddSheet(const char* name, const std::string& caption)
{
    auto* sheet = new TTabSheet(this, stack_);
    sheet->setObjectName(name);
    // Set directly, since SetCaption would rebuild the bar before the sheet is in the list.
    sheet->caption_ = caption;
    stack_->addWidget(sheet);
    sheets_.push_back(sheet);
    // The first sheet becomes the active one, matching the stack, which shows the first widget it
    // is given.
    if (!active_)
        active_ = sheet;
    UpdateTabs();
    return sheet;
}

void TPageControl::SetActivePage(TTabSheet* sheet)
{
    // A sheet of another page control is ignored, as it is not in this stack.
    if (sheet && sheet->owner_ != this)
        return;
    active_ = sheet;
    if (sheet)
        stack_->setCurrentWidget(sheet);
    UpdateTabs();
}

void TPageControl::SetTabsAtBottom(bool bottom)
{
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    layout->removeWidget(bar_);
    // With the bar taken out, the stack is the layout's only item, so 1 puts the bar below it and
    // 0 above.
    layout->insertWidget(bottom ? 1 : 0, bar_);
    bar_->setShape(bottom ? QTabBar::RoundedSouth : QTabBar::RoundedNorth);
}

TTabSheet* TPageControl::SheetOfTab(int tabIndex) const
{
    for (TTabSheet* s : sheets_)
        if (s->TabIndex() == tabIndex && tabIndex >= 0)
            return s;
    return nullptr;
}

QRect TPageControl::TabRect(int tabIndex) const
{
    // The bar gives the rectangle in its own coordinates; its position shifts it into this
    // control's.
    return bar_->tabRect(tabIndex).translated(bar_->pos());
}

int TPageControl::TabsWidth() const
{
    return bar_->sizeHint().width();
}

void TPageControl::UpdateTabs()
{
    // Removing and adding tabs makes the bar emit currentChanged. Without the flag TabClicked
    // would take these for the user's choice, change active_ and raise OnChange.
    updating_ = true;
    while (bar_->count() > 0)
        bar_->removeTab(0);
    for (TTabSheet* s : sheets_)
        if (s->tabVisible_)
            bar_->addTab(QString::fromStdString(s->caption_));
    bar_->setVisible(bar_->count() > 0);
    bar_->setCurrentIndex(active_ ? active_->TabIndex() : -1);
    updating_ = false;
    bar_->update();
}

void TPageControl::TabClicked(int tabIndex)
{
    if (updating_)
        return;
    TTabSheet* sheet = SheetOfTab(tabIndex);
    if (!sheet || sheet == active_)
        return;
    // Page and stack are switched before OnChange, so the handler already sees the new ActivePage.
    active_ = sheet;
    stack_->setCurrentWidget(sheet);
    if (OnChange)
        OnChange();
}
