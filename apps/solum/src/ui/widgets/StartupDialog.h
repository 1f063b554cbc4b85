#pragma once

#include <QDialog>
#include <QFileInfo>
#include <QIcon>
#include <QListWidgetItem>
#include <QStyledItemDelegate>

class QDialogButtonBox;
class QListWidget;

namespace Hueloom {
namespace UI {

// One recent project: its file and a 175 x 175 picture that covers the square.
class ProjectListWidgetItem : public QListWidgetItem
{
public:
    static const int kIconSide = 175;

    explicit ProjectListWidgetItem(const QFileInfo &fileInfo);

    QVariant data(int role) const override;
    const QFileInfo &fileInfo() const { return m_fileInfo; }
    // The picture drawn into the icon square, scaled to cover it.
    static QPixmap coverPixmap(const QImage &image);
    // Decodes only images whose declared size is within the limit every
    // picture has.
    static QImage decodeCapped(const QByteArray &bytes);
    static QImage decodeCapped(const QString &path);

private:
    QFileInfo m_fileInfo;
    QIcon m_icon;
};

// Paints the remove badge on the hovered item and removes the item from the
// recent files when the badge is clicked.
class RecentProjectListDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit RecentProjectListDelegate(QListWidget *list);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

    static QRect badgeRect(const QRect &itemRect) { return QRect(itemRect.topLeft(), QSize(24, 24)); }

private:
    QListWidget *m_list;
};

// Shown when the application starts without a document: recent projects and
// the ways to begin.
class StartupDialog : public QDialog
{
    Q_OBJECT

public:
    explicit StartupDialog(QWidget *parent = nullptr);
    ~StartupDialog() override;

    QSize sizeHint() const override;
    void fillRecentProjects();

    QListWidget *recentList() const { return m_list; }
    QDialogButtonBox *buttonBox() const { return m_buttons; }

signals:
    void createNewFile();
    void openRecentFile(const QString &path);
    bool openOtherFile();
    void showDocumentation();
    void showWebSite();
    void startupDialogClosed();

public slots:
    void fileSelectionChanged();
    void openRecentProject();
    void openOtherProject();
    void openCanvasWindow();
    void openRepositoryBrowser();
    void createPalette();
    void createCollection();
    void dontShowAgain(bool value);
    void itemDoubleClicked(const QModelIndex &index);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    int screenNumber() const;

    QListWidget *m_list = nullptr;
    RecentProjectListDelegate *m_delegate = nullptr;
    QDialogButtonBox *m_buttons = nullptr;
};

} // namespace UI
} // namespace Hueloom
