#pragma once
// Page control: sheets of controls placed by position, one of them shown,
// chosen by a tab bar or by code. A sheet's tab may be hidden while the
// sheet itself can still be the active page, so a form can switch pages
// with buttons of its own. Tabs may be drawn by the form (OnDrawTab).
//
//   auto* pc = Named(new TPageControl(this), "pcLP");
//   TTabSheet* ts = pc->AddSheet("tsProfil", "Profil");
//   new TLabel("Höhe", ts);
//   pc->SetActivePage(ts);

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QPainter;
class QStackedWidget;
class TPageControl;
class TPageTabBar;

class TTabSheet : public QWidget {
    Q_OBJECT

public:
    std::string Caption() const { return caption_; }
    void SetCaption(const std::string& caption);
    bool TabVisible() const { return tabVisible_; }
    void SetTabVisible(bool visible);
    bool Highlighted() const { return highlighted_; }
    void SetHighlighted(bool highlighted);
    TPageControl* PageControl() const { return owner_; }
    // Position among all sheets.
    int PageIndex() const;
    // Position among the shown tabs; -1 while the tab is hidden.
    int TabIndex() const;

private:
    friend class TPageControl;
    TTabSheet(TPageControl* owner, QWidget* parent);

    TPageControl* owner_;
    std::string caption_;
    bool tabVisible_ = true;
    bool highlighted_ = false;
};

class TPageControl : public QWidget {
    Q_OBJECT

public:
    explicit TPageControl(QWidget* parent = nullptr);
    ~TPageControl() override;

    // A new sheet at the end, its tab shown.
    TTabSheet* AddSheet(const char* name, const std::string& caption);
    int PageCount() const { return static_cast<int>(sheets_.size()); }
    TTabSheet* Pages(int index) const { return sheets_.at(static_cast<std::size_t>(index)); }

    TTabSheet* ActivePage() const { return active_; }
    // Shows the sheet (also one whose tab is hidden); null shows none. The
    // change event is not raised.
    void SetActivePage(TTabSheet* sheet);
    int ActivePageIndex() const { return active_ ? active_->PageIndex() : -1; }

    // The tabs below the pages instead of above them.
    void SetTabsAtBottom(bool bottom);
    // The sheet shown at tab index, or null.
    TTabSheet* SheetOfTab(int tabIndex) const;
    // The tab rectangle of a tab index, in this control's coordinates.
    QRect TabRect(int tabIndex) const;
    // The width the shown tabs take with every caption whole.
    int TabsWidth() const;

    // The user chose another tab.
    std::function<void()> OnChange;
    // Owner drawing: the tab's index, rectangle and whether it is the active
    // one; the tab's shape is drawn already.
    std::function<void(QPainter& painter, int tabIndex, const QRect& rect, bool active)> OnDrawTab;

private:
    friend class TTabSheet;
    friend class TPageTabBar;
    // The tab bar again from the sheets.
    void UpdateTabs();
    void TabClicked(int tabIndex);

    std::vector<TTabSheet*> sheets_;
    TTabSheet* active_ = nullptr;
    TPageTabBar* bar_;
    QStackedWidget* stack_;
    bool updating_ = false;
};
