/*
 * Runs the start window: a list of recent projects with pictures, a column of start buttons, and
 * an Open/Quit button box. Each list item finds its picture when it is built, from a cached
 * thumbnail or from inside the project, and hands out the file's absolute path through its tooltip
 * role, which opening and removing both use. The dialog opens files by emitting signals and
 * accepts itself when the open worked, while other windows are asked for directly from the
 * application controller. The screen it was on is kept in the settings between showings.
 */
#include "StartupDialog.h"

#include "io/slx/ProjectFile.h"
#include "model/base/Collection.h"
#include "model/base/Palette.h"
#include "model/brookhold/Manager.h"
#include "model/brookhold/ResourceHandle.h"
#include "model/brookhold/ResourceTypeInfo.h"
#include "model/brookhold/TemporaryRepository.h"
#include "model/slx/Project.h"
#include "renderer/imageutils/PictureLimits.h"
#include "ui/application/ApplicationController.h"
#include "ui/models/obrecentfiles.h"

#include <QBuffer>
#include <QCloseEvent>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QFile>
#include <QGridLayout>
#include <QGuiApplication>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QVBoxLayout>
#include <QWindow>

namespace Hueloom {
namespace UI {

namespace {

const char *const kStartupScreen = "startupScreen";

QImage decodeFrom(QImageReader &reader)
{
    // The size comes from the header, so the check costs no pixel memory. A format that can't
    // report its size gives an invalid one and is refused as well.
    const QSize size = reader.size();
    // A picture whose header claims a huge size is never decoded: a recent
    // file is outside input.
    if (!size.isValid() || !ImageUtils::pictureSizeAllowed(size))
        return QImage();
    return reader.read();
}

} // namespace

// The item starts without a list; the list widget takes ownership when it is added. The picture is
// looked up in order: cached thumbnail, then the thumbnail inside an slx file, then plain black.
// This happens in the constructor, so filling the list can open every recent slx file that has no
// usable cache.
ProjectListWidgetItem::ProjectListWidgetItem(const QFileInfo &fileInfo)
    : QListWidgetItem(nullptr, 0)
    , m_fileInfo(fileInfo)
{
    const QString path = fileInfo.absoluteFilePath();
    QImage image = decodeCapped(RecentFiles::thumbnailPath(path));
    // Only 3D containers carry a picture inside; canvas projects and other
    // files are never opened as one.
    if (image.isNull() && fileInfo.suffix().compare(QLatin1String("slx"), Qt::CaseInsensitive) == 0) {
        Solum::ProjectSP project(new Solum::Project());
        QString error;
        if (project->open(path, error, false) && project->projectFile()) {
            const QByteArray bytes = project->projectFile()->readFile(QStringLiteral("thumbnail.png"));
            if (!bytes.isNull()) {
                image = decodeCapped(bytes);
                const QString cache = RecentFiles::thumbnailPath(path);
                // The bytes are cached only after they decoded, so a broken or oversized thumbnail
                // never reaches the cache. They are written as read, not encoded again, and a file
                // already at that path is left alone.
                if (!image.isNull() && !cache.isEmpty() && !QFile::exists(cache)) {
                    QFile file(cache);
                    if (file.open(QIODevice::WriteOnly))
                        file.write(bytes);
                }
            }
        }
    }
    const QPixmap pixmap = coverPixmap(image);
    // Both modes get the same picture for the On state; for a mode without an entry Qt would
    // derive one itself.
    m_icon.addPixmap(pixmap, QIcon::Normal, QIcon::On);
    m_icon.addPixmap(pixmap, QIcon::Selected, QIcon::On);
}

QImage ProjectListWidgetItem::decodeCapped(const QByteArray &bytes)
{
    // The buffer is declared before the reader, which keeps a pointer to it, and so outlives it.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return decodeFrom(reader);
}

QImage ProjectListWidgetItem::decodeCapped(const QString &path)
{
    // An empty path means there is no thumbnail location; it gives a null image, like a missing
    // file.
    if (path.isEmpty() || !QFile::exists(path))
        return QImage();
    QImageReader reader(path);
    return decodeFrom(reader);
}

// Scales by the larger of the two ratios so that the square is filled and the overhang is cut
// evenly on both sides. A 100 x 50 image has ratios 1.75 and 3.5, becomes 350 x 175 and is drawn
// from x = -87. A null image leaves the square black.
QPixmap ProjectListWidgetItem::coverPixmap(const QImage &image)
{
    QPixmap pixmap(kIconSide, kIconSide);
    pixmap.fill(Qt::black);
    if (!image.isNull() && image.width() > 0 && image.height() > 0) {
        const float s = std::max(float(kIconSide) / float(image.width()), float(kIconSide) / float(image.height()));
        const int w = int(float(image.width()) * s);
        const int h = int(float(image.height()) * s);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect((kIconSide - w) / 2, (kIconSide - h) / 2, w, h), image);
    }
    return pixmap;
}

// Answers from the stored file info and icon. The tooltip role is more than a hint: the dialog and
// the delegate read the path to open or remove from it, so it must stay the full absolute path.
QVariant ProjectListWidgetItem::data(int role) const
{
    switch (role) {
    case Qt::DisplayRole: {
        QString name = m_fileInfo.fileName();
        // Cuts at the first ".slx", so "a.slx.bak" is shown as "a".
        const int slx = name.indexOf(QLatin1String(".slx"));
        if (slx >= 0)
            name = name.left(slx);
        // A name of 31 characters or more becomes its first 27 plus three dots, 30 in all; one of
        // exactly 30 stays whole.
        if (name.size() > 30)
            name = name.left(27) + QStringLiteral("...");
        return name;
    }
    case Qt::DecorationRole:
        return m_icon;
    case Qt::ToolTipRole:
        return m_fileInfo.absoluteFilePath();
    case Qt::UserRole:
        return m_fileInfo.lastModified();
    default:
        return QVariant();
    }
}

// The list is also the QObject parent, which matters because a view does not take ownership of its
// item delegate.
RecentProjectListDelegate::RecentProjectListDelegate(QListWidget *list)
    : QStyledItemDelegate(list)
    , m_list(list)
{
}

namespace {
const QIcon &removeBadge()
{
    // Built on the first call, not at program start, because a QPixmap needs a running
    // application. Later calls return the same icon.
    static const QIcon icon = [] {
        QIcon badge(QStringLiteral("icons:RemoveProjectBadge.png"));
        badge.addPixmap(QPixmap(QStringLiteral("icons:RemoveProjectBadge.png")), QIcon::Normal, QIcon::On);
        return badge;
    }();
    return icon;
}
} // namespace

void RecentProjectListDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                      const QModelIndex &index) const
{
    // The item is painted first so that the badge lies on top of it. The badge uses the same
    // badgeRect() that editorEvent() tests, which keeps the drawn and the clickable area equal.
    QStyledItemDelegate::paint(painter, option, index);
    if (option.state & QStyle::State_MouseOver)
        removeBadge().paint(painter, badgeRect(option.rect), Qt::AlignCenter, QIcon::Normal, QIcon::On);
}

bool RecentProjectListDelegate::editorEvent(QEvent *event, QAbstractItemModel *, const QStyleOptionViewItem &option,
                                            const QModelIndex &)
{
    if (event->type() != QEvent::MouseButtonRelease)
        return false;
    auto *mouse = static_cast<QMouseEvent *>(event);
    // The badge is the 24 x 24 square at the item's top left corner. A release elsewhere returns
    // false and stays with the view's normal handling.
    if (!badgeRect(option.rect).contains(mouse->pos()))
        return false;
    const QList<QListWidgetItem *> selected = m_list->selectedItems();
    if (!selected.isEmpty()) {
        // The path must be read before the item is deleted. Deleting a list widget item also takes
        // it out of its list, so the view needs no refill.
        QListWidgetItem *item = selected.first();
        if (RecentFiles *recent = RecentFiles::InstancePtr())
            recent->removeRecentFile(item->data(Qt::ToolTipRole).toString());
        delete item;
    }
    return true;
}

// Builds the list first, then the start buttons and the button box, and lays them out last. The
// closing call to fileSelectionChanged() needs m_buttons to exist, and it turns Open off because
// nothing is selected yet.
StartupDialog::StartupDialog(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QCoreApplication::applicationName());
    auto *grid = new QGridLayout(this);

    m_list = new QListWidget(this);
    m_list->setMinimumWidth(400);
    m_list->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Equal to the side of the pixmaps the items build, so they are shown without another scaling.
    m_list->setIconSize(QSize(ProjectListWidgetItem::kIconSide, ProjectListWidgetItem::kIconSide));
    m_list->setViewMode(QListView::IconMode);
    m_list->setDragEnabled(false);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setMouseTracking(true);
    m_delegate = new RecentProjectListDelegate(m_list);
    m_list->setItemDelegate(m_delegate);
    fillRecentProjects();
    connect(m_list, &QListWidget::itemSelectionChanged, this, &StartupDialog::fileSelectionChanged);
    connect(m_list, &QListWidget::doubleClicked, this, &StartupDialog::itemDoubleClicked);

    auto *column = new QVBoxLayout;
    // Each row pairs a label with the slot its button calls; a new entry needs just one more row.
    const std::pair<QString, void (StartupDialog::*)()> buttons[] = {
        {tr("Open a Project..."), &StartupDialog::openOtherProject},
        {tr("Open Canvas Window"), &StartupDialog::openCanvasWindow},
        {tr("Open Repository Browser"), &StartupDialog::openRepositoryBrowser},
        {tr("Create Palette"), &StartupDialog::createPalette},
        {tr("Create Collection"), &StartupDialog::createCollection},
    };
    for (const auto &[text, slot] : buttons) {
        auto *button = new QPushButton(text, this);
        connect(button, &QPushButton::clicked, this, slot);
        column->addWidget(button);
    }
    column->addStretch();

    m_buttons = new QDialogButtonBox(this);
    m_buttons->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Open has the accept role and Close the reject role, which is why the box's accepted and
    // rejected signals are enough below. Quit therefore runs close() and reaches closeEvent().
    m_buttons->setStandardButtons(QDialogButtonBox::Open | QDialogButtonBox::Close);
    m_buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("Quit"));
    connect(m_buttons, &QDialogButtonBox::rejected, this, &StartupDialog::close);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &StartupDialog::openRecentProject);

    auto *logo = new QLabel(this);
    logo->setPixmap(QPixmap(QStringLiteral("icons:StartupLogo.png")));
    logo->setAlignment(Qt::AlignCenter);
    grid->addWidget(logo, 0, 0, 1, 2, Qt::AlignCenter);
    grid->addWidget(new QLabel(tr("Recent Projects"), this), 1, 1);
    grid->addWidget(m_list, 2, 1);
    grid->addLayout(column, 1, 0, 2, 1);
    grid->addWidget(m_buttons, 3, 0, 1, 2);
    grid->setColumnStretch(0, 0);
    // All spare width goes to the list's column; the buttons keep the width they need.
    grid->setColumnStretch(1, 100);

    setFocusProxy(m_list);
    fileSelectionChanged();
}

StartupDialog::~StartupDialog() = default;

QSize StartupDialog::sizeHint() const
{
    return QSize(700, 600);
}

// Rebuilds the list from the recent files and skips those that no longer exist on disk. The
// skipped paths stay in the recent files, and without a RecentFiles instance the list ends up
// empty.
void StartupDialog::fillRecentProjects()
{
    m_list->clear();
    RecentFiles *recent = RecentFiles::InstancePtr();
    if (!recent)
        return;
    const QStringList files = recent->recentFiles();
    for (const QString &path : files) {
        const QFileInfo info(path);
        if (info.exists())
            m_list->addItem(new ProjectListWidgetItem(info));
    }
}

// Open is usable only while an item is selected.
void StartupDialog::fileSelectionChanged()
{
    m_buttons->button(QDialogButtonBox::Open)->setEnabled(!m_list->selectedItems().isEmpty());
}

// Serves both the Open button and a double click. The dialog is disabled while the signal's
// directly connected slots run, so a second click can't start another open, and enabled again
// whether or not the file opened.
void StartupDialog::openRecentProject()
{
    const QList<QListWidgetItem *> selected = m_list->selectedItems();
    if (selected.isEmpty())
        return;
    setEnabled(false);
    QSettings().setValue(QLatin1String(kStartupScreen), screenNumber());
    // toString() yields a separate string that lives until the emit returns, so the path stays
    // valid even if a slot rebuilds the list.
    emit openRecentFile(selected.first()->data(Qt::ToolTipRole).toString());
    // The application keeps no list of 3D project controllers: an open
    // window of the application tells that the file opened.
    if (ApplicationController *controller = ApplicationController::instance())
        if (!controller->windows().isEmpty())
            accept();
    setEnabled(true);
}

void StartupDialog::openOtherProject()
{
    // The signal returns the value of its directly connected slot. With nothing connected the
    // result is false and the dialog stays open.
    if (emit openOtherFile())
        accept();
}

void StartupDialog::openCanvasWindow()
{
    if (ApplicationController *controller = ApplicationController::instance())
        controller->showCanvasWindow(Brookhold::ResourceHandle());
}

void StartupDialog::openRepositoryBrowser()
{
    if (ApplicationController *controller = ApplicationController::instance())
        controller->showBrookholdBrowser(Brookhold::ResourceHandle());
}

// Puts a new palette into the temporary repository and then asks for the palette manager window on
// it. Without a manager nothing is created; without a controller the palette is still created but
// no window is shown. The dialog stays open either way.
void StartupDialog::createPalette()
{
    Brookhold::Manager *manager = Brookhold::Manager::InstancePtr();
    if (!manager)
        return;
    const Brookhold::ResourceSP resource = manager->temporaryRepository().createNewResource(
        QStringLiteral("Unsaved palette"), Brookhold::ResourceType_Palette, new Palette());
    if (ApplicationController *controller = ApplicationController::instance())
        controller->showPaletteManagerWindow(Brookhold::ResourceHandle(resource));
}

// Follows the same steps as createPalette(), with a collection and its own manager window.
void StartupDialog::createCollection()
{
    Brookhold::Manager *manager = Brookhold::Manager::InstancePtr();
    if (!manager)
        return;
    const Brookhold::ResourceSP resource = manager->temporaryRepository().createNewResource(
        QStringLiteral("Unsaved collection"), Brookhold::ResourceType_Collection, new Collection());
    if (ApplicationController *controller = ApplicationController::instance())
        controller->showCollectionManagerWindow(Brookhold::ResourceHandle(resource));
}

void StartupDialog::dontShowAgain(bool value)
{
    // Stored inverted: true here writes false under "showStartupDialog".
    QSettings().setValue(QStringLiteral("showStartupDialog"), !value);
}

void StartupDialog::itemDoubleClicked(const QModelIndex &)
{
    // The index is not used; the project opened is the selected one.
    openRecentProject();
}

void StartupDialog::keyPressEvent(QKeyEvent *event)
{
    // QDialog answers Escape by rejecting, which would hide the dialog without closeEvent() and so
    // without startupDialogClosed. The key is swallowed instead.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// QDialog's own handler is not called, as it would go through reject(). Accepting the event lets
// the close finish and hide the dialog.
void StartupDialog::closeEvent(QCloseEvent *event)
{
    emit startupDialogClosed();
    event->accept();
}

int StartupDialog::screenNumber() const
{
    // The number is the position in Qt's current screen list, or -1 if the screen is not in it.
    // The cast is needed only because the list holds non-const pointers.
    const QScreen *current = screen();
    const int number = QGuiApplication::screens().indexOf(const_cast<QScreen *>(current));
    return number;
}

// Centres the dialog on the screen stored last time. The stored number is checked against the
// present screens, since a monitor may be gone; -1, the default, also leads to the primary screen.
void StartupDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    const int number = QSettings().value(QLatin1String(kStartupScreen), -1).toInt();
    const QList<QScreen *> screens = QGuiApplication::screens();
    QScreen *target = number >= 0 && number < screens.size() ? screens.at(number) : QGuiApplication::primaryScreen();
    if (!target)
        return;
    const QRect available = target->availableGeometry();
    // Uses the area left free by panels and docks. A 700 x 600 dialog in a 1920 x 1040 area
    // starting at 0, 0 is moved to 610, 220.
    move(available.left() + (available.width() - width()) / 2, available.top() + (available.height() - height()) / 2);
}

void StartupDialog::hideEvent(QHideEvent *event)
{
    // Hiding covers accepting as well as closing, so the screen is remembered however the dialog
    // goes away.
    QSettings().setValue(QLatin1String(kStartupScreen), screenNumber());
    QDialog::hideEvent(event);
}

} // namespace UI
} // namespace Hueloom
