/*
 * Shows a source model through a filtering proxy in one list view that can switch between rows and
 * a grid of icons. Text typed in the search field goes straight to the proxy, and the view is
 * built on the proxy, so row numbers here count filtered rows. The modes value given at
 * construction decides which of the two layouts are allowed, and the setTo methods check it before
 * they change the view and store the choice. Icon and grid sizes are kept for both layouts and
 * applied when one becomes current.
 */
#include "ui/widgets/FilteredList.h"

#include "renderer/opengl/ScopedGLContext.h"
#include "ui/widgets/Icons.h"
#include "ui/widgets/ToolButton.h"

#include <SearchField.h>

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSettings>
#include <QSortFilterProxyModel>
#include <QVBoxLayout>

#include <algorithm>

namespace Hueloom {
namespace UI {

namespace {
// Release of the press that hit a button inside an item: the selection stays.
bool takeIgnoredRelease(const QAbstractItemView *view, const QEvent *event)
{
    // The flag is a dynamic property that the press handling must set on the view. It is cleared
    // as it is read, so just one release is swallowed. The query comes from a const method, hence
    // the const_cast.
    if (!event || event->type() != QEvent::MouseButtonRelease
        || view->selectionMode() != QAbstractItemView::ExtendedSelection)
        return false;
    auto *mutableView = const_cast<QAbstractItemView *>(view);
    if (!mutableView->property("ignoreNextMouseRelease").toBool())
        return false;
    mutableView->setProperty("ignoreNextMouseRelease", false);
    return true;
}
} // namespace

ButtonListView::ButtonListView(QWidget *parent)
    : QListView(parent)
{
}

void ButtonListView::dropEvent(QDropEvent *event)
{
    // The layout made the FilteredList this view's parent. The qualified call skips virtual
    // dispatch and runs the base class's drop handling directly; QListView's own handling does not
    // run. Under any other parent a drop does nothing.
    if (auto *list = qobject_cast<FilteredList *>(parentWidget()))
        list->Oberline::UI::DropAcceptingWidget<QWidget>::dropEvent(event);
}

QItemSelectionModel::SelectionFlags ButtonListView::selectionCommand(const QModelIndex &index,
                                                                     const QEvent *event) const
{
    if (takeIgnoredRelease(this, event))
        return QItemSelectionModel::NoUpdate;
    return QListView::selectionCommand(index, event);
}

void ButtonListView::paintEvent(QPaintEvent *event)
{
    // Thumbnails may be drawn with the GPU: one context switch for the whole
    // paint instead of one per item asked for its picture.
    OpenGL::ScopedGLContext context;
    QListView::paintEvent(event);
}

// With viewModes 0 the list is the sole layout, with 3 the user may switch, and with 1 or 2 the
// grid is fixed and its icons follow the widget's size. The caller may pass its own proxy or null.
FilteredList::FilteredList(const QString &settingsName, QWidget *parent, QSortFilterProxyModel *proxy, int viewModes,
                           QAbstractItemView::SelectionMode selectionMode)
    : Oberline::UI::DropAcceptingWidget<QWidget>(parent)
    , proxy(proxy)
    , settingsName(settingsName)
    , modes(viewModes)
{
    setAcceptsDropsFlags(AcceptedDropFlag(0));
    auto *layout = new QVBoxLayout(this);
    // Read before the setTo calls at the end, which write the same key. A missing value gives an
    // empty string and so the list.
    const bool storedIcon = QSettings().value(settingsKey()).toString() == QLatin1String("icon");

    // A button group is exclusive by default, so checking one button unchecks the other.
    buttons = new QButtonGroup();
    buttons->setParent(this);
    const char *const tips[] = {QT_TR_NOOP("View items as a list."), QT_TR_NOOP("View items as a grid of icons.")};
    for (int i = 0; i < 2; ++i) {
        auto *button = new ToolButton(this);
        button->setIcon(panelIcon(3 + i, QPalette::Highlight));
        button->setToolTip(tr(tips[i]));
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        // clicked comes from the user and not from setChecked(), so checking a button in code, as
        // below, does not switch the view.
        connect(button, &QAbstractButton::clicked, this,
                i == 0 ? &FilteredList::setToListView : &FilteredList::setToIconView);
        buttons->addButton(button, -1);
        viewButtons[i] = button;
    }
    viewButtons[storedIcon ? 1 : 0]->setChecked(true);

    search = new Oberline::UI::SearchField(nullptr);
    search->setPrompt(QStringLiteral("Filter"));
    search->setHasCancelButton(true);

    view = new ButtonListView(nullptr);
    view->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    view->setSelectionMode(selectionMode);

    // The parameter hides the member, so this-> is needed; the bare name would still be null after
    // the assignment.
    if (!this->proxy)
        this->proxy = new QSortFilterProxyModel(this);
    this->proxy->setDynamicSortFilter(true);
    this->proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    // Must come before the connection below, because setModel() gives the view a new selection
    // model.
    view->setModel(this->proxy);

    connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this, &FilteredList::selectionChanged);
    // The text is matched literally, so typing a dot or a star has no special meaning.
    connect(search, &QLineEdit::textChanged, this->proxy, &QSortFilterProxyModel::setFilterFixedString);
    connect(this->proxy, &QAbstractItemModel::dataChanged, this, &FilteredList::dataChanged);

    auto *top = new QHBoxLayout();
    top->setContentsMargins(5, 5, 5, 0);
    top->setSpacing(0);
    if (modes == 3) {
        top->addWidget(viewButtons[0]);
        top->addWidget(viewButtons[1]);
        top->addSpacing(5);
    } else {
        // The buttons are already children of this widget. Outside the layout they would otherwise
        // show on top of it in the corner.
        viewButtons[0]->hide();
        viewButtons[1]->hide();
    }
    top->addWidget(search);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addWidget(view);

    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(view);

    // current starts at 2, which is neither layout, so the first call gets past its guard. Stored
    // "icon" with modes 3 gives the grid, but with modes 0 still the list.
    if (modes != 0 && (storedIcon || modes == 1 || modes == 2))
        setToIconView();
    else
        setToListView();
}

FilteredList::~FilteredList() = default;

void FilteredList::setModel(QAbstractItemModel *source)
{
    proxy->setSourceModel(source);
    // An empty model, or one the filter empties, has no first row and nothing is selected.
    const QModelIndex first = proxy->index(0, 0);
    if (first.isValid())
        view->selectionModel()->setCurrentIndex(first, QItemSelectionModel::Select | QItemSelectionModel::Current);
}

QAbstractItemModel *FilteredList::sourceModel() const
{
    return proxy->sourceModel();
}

void FilteredList::setIconSize(int which, const QSize &size)
{
    if (which < 0 || which > 1)
        return;
    // Kept even when the other layout is showing, which picks it up on the next switch.
    iconSizes[which] = size;
    if (current == which)
        view->setIconSize(size);
}

void FilteredList::setGridSize(int which, const QSize &size)
{
    if (which < 0 || which > 1)
        return;
    gridSizes[which] = size;
    if (current == which)
        view->setGridSize(size);
}

void FilteredList::setViewButtonChecked(int index)
{
    if (index >= 0 && index <= 1)
        viewButtons[index]->setChecked(true);
}

void FilteredList::setFilterText(const QString &text)
{
    search->setText(text);
}

void FilteredList::selectRow(int row)
{
    // A row out of range, such as 0 in an empty list, gives an invalid index.
    const QModelIndex index = proxy->index(row, 0);
    view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::Select | QItemSelectionModel::Current);
    view->scrollTo(index, QAbstractItemView::EnsureVisible);
}

void FilteredList::selectNext()
{
    // selectedRows() is not sorted, so the highest row is searched for. With 8 rows, a selection
    // of 2 and 5 leads to 6, row 7 wraps to 0, and no selection gives 0.
    const QModelIndexList rows = view->selectionModel()->selectedRows();
    int row = 0;
    if (!rows.isEmpty()) {
        int highest = -1;
        for (const QModelIndex &index : rows)
            highest = std::max(highest, index.row());
        row = highest + 1 < proxy->rowCount() ? highest + 1 : 0;
    }
    selectRow(row);
}

void FilteredList::selectPrevious()
{
    const QModelIndexList rows = view->selectionModel()->selectedRows();
    const int last = proxy->rowCount() - 1;
    int row = last;
    if (!rows.isEmpty()) {
        // Starts above any real row. Rows 2 and 5 selected lead to 1, row 0 wraps to the last, and
        // no selection gives the last.
        int lowest = proxy->rowCount();
        for (const QModelIndex &index : rows)
            lowest = std::min(lowest, index.row());
        row = lowest > 0 ? lowest - 1 : last;
    }
    selectRow(row);
}

void FilteredList::setToListView()
{
    // Also returns when the list is already showing, which saves a needless settings write.
    if ((modes != 0 && modes != 3) || current == 0)
        return;
    QSettings().setValue(settingsKey(), QStringLiteral("list"));
    view->setViewMode(QListView::ListMode);
    view->setIconSize(iconSizes[0]);
    view->setGridSize(gridSizes[0]);
    view->setWrapping(false);
    view->setResizeMode(QListView::Adjust);
    view->setMovement(QListView::Static);
    view->setAlternatingRowColors(true);
    view->update();
    current = 0;
}

void FilteredList::setToIconView()
{
    if ((modes != 1 && modes != 2 && modes != 3) || current == 1)
        return;
    QSettings().setValue(settingsKey(), QStringLiteral("icon"));
    view->setViewMode(QListView::IconMode);
    view->setIconSize(iconSizes[1]);
    view->setGridSize(gridSizes[1]);
    view->setWrapping(true);
    view->setResizeMode(QListView::Adjust);
    // Icon mode by default lets the user drag items about; Static holds them in the grid.
    view->setMovement(QListView::Static);
    view->setAlternatingRowColors(false);
    view->setTextElideMode(Qt::ElideRight);
    // Modes 1 and 2 scroll one way only: 2 up and down, 1 sideways.
    if (modes == 2)
        view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    else if (modes == 1)
        view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->update();
    current = 1;
}

void FilteredList::dataChanged()
{
    view->update();
}

void FilteredList::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (modes != 1 && modes != 2)
        return;
    const QSize widget = size();
    // Taken off whether or not the bar is showing, so the icon size does not jump when it appears.
    const int bar = view->verticalScrollBar()->sizeHint().width();
    // Scaling starts from the stored size and not the last result, so rounding does not build up
    // over many resizes.
    QSize scaled = iconSizes[1];
    // A 100 by 50 icon in a widget 316 wide and 400 high with a 16 pixel bar must fit 300 by 400
    // and becomes 300 by 150; its grid cell is then 300 by 166. Mode 1 instead covers its box and
    // may stick out on one side.
    if (modes == 2)
        scaled.scale(QSize(widget.width() - bar, widget.height()), Qt::KeepAspectRatio);
    else
        scaled.scale(QSize(widget.width(), widget.height() - bar), Qt::KeepAspectRatioByExpanding);
    view->setIconSize(scaled);
    view->setGridSize(scaled + QSize(0, 16));
}

} // namespace UI
} // namespace Hueloom
