#pragma once

#include <QDialog>
#include <QDialogButtonBox>

class QListWidget;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace Hueloom {
namespace UI {

// The preferences window: categories on the left, the selected page on the
// right, and OK, Cancel, Apply and Restore Defaults below.
class SettingsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit SettingsDialog(QWidget *parent = nullptr);

    void addPage(QWidget *page, bool selectFirst, const char *toolTip);
    QPushButton *button(QDialogButtonBox::StandardButton which) const;
    QListWidget *categoryList() const { return categories; }
    QStackedWidget *pageStack() const { return pages; }

    QSize sizeHint() const override;

signals:
    void applied();
    void reverted();

public slots:
    void selectCategory(int index);
    void selectCategory(QWidget *page);
    void categorySelectionChanged();
    void apply();
    void revert();
    void accept() override;

private:
    // False, after telling the user, when the settings cannot be written:
    // the dialog then stays open with every value the user entered.
    bool settingsWritable();

    QVBoxLayout *leftColumn;
    QVBoxLayout *rightColumn;
    QListWidget *categories;
    QStackedWidget *pages;
    QDialogButtonBox *buttons;
};

} // namespace UI
} // namespace Hueloom
