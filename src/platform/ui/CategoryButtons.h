#pragma once
// A vertical bar of button categories: each category a coloured caption
// with its buttons below it (icon and caption); a click reports the
// category's and the button's index. A bar taller than its place scrolls.
//
//   auto* bar = new TCategoryButtons(this);
//   int puls = bar->AddCategory("Puls", QColor(255, 155, 155));
//   bar->AddButton(puls, "Puls Steady State", icon);
//   bar->OnButtonClicked = [](int category, int button) { ... };

#include <QColor>
#include <QIcon>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QScrollArea;
class QToolButton;
class QVBoxLayout;

class TCategoryButtons : public QWidget {
    Q_OBJECT

public:
    explicit TCategoryButtons(QWidget* parent = nullptr);

    // Adds a category at the end; returns its index.
    int AddCategory(const std::string& caption, const QColor& color);
    // Adds a button to a category; returns its index within the category.
    int AddButton(int category, const std::string& caption, const QIcon& icon);
    int CategoryCount() const { return static_cast<int>(categories_.size()); }
    int ButtonCount(int category) const;
    QToolButton* Button(int category, int button) const;
    QWidget* CategoryCaption(int category) const;

    // A button was clicked (or its click was simulated).
    std::function<void(int category, int button)> OnButtonClicked;

private:
    struct TCategory {
        QWidget* Caption;
        QColor Color;
        std::vector<QToolButton*> Buttons;
    };
    std::vector<TCategory> categories_;
    QScrollArea* scroll_;
    QWidget* content_;  // holds the captions and buttons
    QVBoxLayout* layout_;
};

// A 32 x 32 icon drawn for a caption: a rounded square in the colour with
// the caption's first letter.
QIcon CategoryIcon(const std::string& caption, const QColor& color);
