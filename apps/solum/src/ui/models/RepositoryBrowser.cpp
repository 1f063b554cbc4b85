/*
 * Shows resources as a filtered tree in a dialog and works on the selected rows. Rows pass from
 * the resource model through the filter to the view, so an index from the view is mapped back
 * before its handle is looked up. The load and save slots take fresh handles, gather the error
 * texts and show them in one box at the end. The dialog ends with the value of the pressed button
 * or with a double click, and chooseResources then passes the selection to its caller; without
 * buttons a double click opens an editor instead.
 */
#include "ui/models/RepositoryBrowser.h"

#include "model/brookhold/Resource.h"
#include "model/brookhold/ResourceTypeInfo.h"
#include "ui/application/ProgressListener.h"
#include "ui/models/ResourceTreeFilter.h"
#include "ui/models/ResourceTreeModel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>


namespace Hueloom {
namespace Brookhold {
namespace UI {

namespace {

// The static inside is created on first use and shared by all dialogs, so replacing it takes
// effect for those already open too. The default gives an empty path when the user cancels.
RepositoryBrowser::SaveFileNameAsker &saveFileNameAsker()
{
    static RepositoryBrowser::SaveFileNameAsker asker
        = [](QWidget *parent, const QString &caption, const QString &filter) {
              QString selected = filter;
              return QFileDialog::getSaveFileName(parent, caption, QString(), filter, &selected);
          };
    return asker;
}

RepositoryBrowser::ErrorReporter &errorReporter()
{
    static RepositoryBrowser::ErrorReporter reporter = [](QWidget *parent, const QString &title, const QString &text) {
        QMessageBox::critical(parent, title, text, QMessageBox::Ok);
    };
    return reporter;
}

// ResourceType_Unknown, the entry shown as "All types", becomes an empty list instead of a filter
// for that one type.
QList<int> typesFor(int resourceType)
{
    return resourceType == ResourceType_Unknown ? QList<int>() : QList<int>{resourceType};
}

} // namespace

// The function must not be empty, or the next call through it throws std::bad_function_call.
void RepositoryBrowser::setSaveFileNameAsker(SaveFileNameAsker asker)
{
    saveFileNameAsker() = std::move(asker);
}

void RepositoryBrowser::setErrorReporter(ErrorReporter reporter)
{
    errorReporter() = std::move(reporter);
}

RepositoryBrowser::RepositoryBrowser(QWidget *parent, const QString &title, const QString &text,
                                     const ResourceHandle &root, QAbstractItemView::SelectionMode selectionMode,
                                     QDialogButtonBox::StandardButtons buttons, bool filtersEditable, int resourceType,
                                     bool showEmbedded)
    : QDialog(parent)
    , m_label(new QLabel(text, this))
    , m_view(new QTreeView(this))
    , m_buttons(new QDialogButtonBox(buttons, this))
    , m_types(new QComboBox(this))
    , m_embedded(new QCheckBox(tr("Show embedded resources"), this))
{
    setObjectName(QStringLiteral("repositoryBrowser"));
    setWindowTitle(title.isEmpty() ? tr("Repository Browser") : title);
    m_label->setVisible(!text.isEmpty());

    for (const ResourceTypeInfo &info : ResourceTypeInfo::registeredResourceTypes())
        m_types->addItem(QIcon(), info.id == ResourceType_Unknown ? tr("All types") : info.name, info.id);
    m_types->setCurrentIndex(resourceType);
    // Connected only after the start value is set, because the slot reaches through m_filter,
    // which does not exist yet at this point. The same holds for the check box below.
    connect(m_types, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &RepositoryBrowser::onSelectedResourceTypeChanged);
    m_embedded->setChecked(showEmbedded);
    connect(m_embedded, &QCheckBox::stateChanged, this, &RepositoryBrowser::onShowEmbeddedResourcesChanged);
    // Locked filters still apply; the user just cannot change them.
    m_types->setEnabled(filtersEditable);
    m_embedded->setEnabled(filtersEditable);

    auto *load = new QPushButton(tr("Load"), this);
    auto *save = new QPushButton(tr("Save"), this);
    auto *saveAs = new QPushButton(tr("Save as..."), this);
    connect(load, &QPushButton::pressed, this, &RepositoryBrowser::onLoadSelectedPressed);
    connect(save, &QPushButton::pressed, this, &RepositoryBrowser::onSaveSelectedPressed);
    connect(saveAs, &QPushButton::pressed, this, &RepositoryBrowser::onSaveSelectedAsPressed);
    auto *firstRow = new QHBoxLayout();
    firstRow->addWidget(m_types);
    firstRow->addWidget(m_embedded);
    firstRow->addWidget(load);
    firstRow->addWidget(save);
    firstRow->addWidget(saveAs);

    // Both models are children of the view and are deleted with it.
    m_model = new ResourceTreeModel(root, m_view);
    m_filter = new ResourceTreeFilter(m_view);
    m_filter->setSourceModel(m_model);
    // The filter is set up before the view gets it, so the first rows shown are already filtered.
    m_filter->resourceFilter()->setResourceTypes(typesFor(resourceType));
    m_filter->resourceFilter()->setShowEmbedded(showEmbedded);
    m_view->setModel(m_filter);
    m_view->header()->hide();
    // Whole rows are selected because selectedHandles asks for selectedRows, which counts only
    // rows selected in full.
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(selectionMode);
    auto *secondRow = new QHBoxLayout();
    secondRow->addWidget(m_view);

    // Queued, so that the columns are measured after the view has finished handling the change
    // that set off the signal.
    connect(m_view, &QTreeView::expanded, this, &RepositoryBrowser::autoSizeColumns, Qt::QueuedConnection);
    connect(m_view, &QTreeView::collapsed, this, &RepositoryBrowser::autoSizeColumns, Qt::QueuedConnection);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &RepositoryBrowser::autoSizeColumns,
            Qt::QueuedConnection);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &RepositoryBrowser::autoSizeColumns, Qt::QueuedConnection);
    connect(m_model, &QAbstractItemModel::dataChanged, this, &RepositoryBrowser::autoSizeColumns, Qt::QueuedConnection);
    autoSizeColumns();

    // With buttons the dialog is a chooser and a double click accepts the selection; without them
    // it is a browser and a double click opens the resource.
    if (buttons != QDialogButtonBox::NoButton)
        connect(m_view, &QTreeView::doubleClicked, this, &QDialog::accept);
    else
        connect(m_view, &QTreeView::doubleClicked, this, &RepositoryBrowser::onDoubleClicked);
    connect(m_buttons, &QDialogButtonBox::clicked, this, &RepositoryBrowser::onButtonClicked);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addLayout(firstRow);
    layout->addLayout(secondRow);
    layout->addWidget(m_buttons);
}

RepositoryBrowser::~RepositoryBrowser() = default;

int RepositoryBrowser::chooseResources(QWidget *parent, const QString &title, const QString &text,
                                       const ResourceHandle &root, QAbstractItemView::SelectionMode selectionMode,
                                       QDialogButtonBox::StandardButtons buttons, bool filtersEditable,
                                       int resourceType, bool showEmbedded, QList<ResourceHandle *> &handles)
{
    auto *dialog = new RepositoryBrowser(parent, title, text, root, selectionMode, buttons, filtersEditable,
                                         resourceType, showEmbedded);
    const int result = dialog->exec();
    // A double click ends with Accepted, which is 1, but a button ends with its own value, so Ok
    // gives 1024. Each button that counts as acceptance has to be listed here; any other result
    // leaves the caller's handles untouched.
    if (result == QDialog::Accepted || result == QDialogButtonBox::Ok || result == QDialogButtonBox::Save
        || result == QDialogButtonBox::Open || result == QDialogButtonBox::Apply) {
        // The list's former handles are deleted before it is replaced, so they must have been
        // allocated with new.
        qDeleteAll(handles);
        handles = dialog->selectedHandles();
    }
    // Deleted only now, since the selection is read from the view after exec has returned.
    delete dialog;
    return result;
}

QList<ResourceHandle *> RepositoryBrowser::selectedHandles() const
{
    QList<ResourceHandle *> handles;
    if (!m_view->selectionModel())
        return handles;
    // Column 0 gives one index per selected row, so a row with several columns yields one handle.
    for (const QModelIndex &index : m_view->selectionModel()->selectedRows(0)) {
        const ResourceHandle handle = m_model->handleForIndex(m_filter->mapToSource(index));
        // Rows without an identifier are left out. Each handle is a copy on the heap that whoever
        // called this method must delete.
        if (!handle.stringIdentifier().isEmpty())
            handles.append(new ResourceHandle(handle));
    }
    return handles;
}

void RepositoryBrowser::autoSizeColumns()
{
    for (int column = 0; column < 3; ++column)
        m_view->resizeColumnToContents(column);
}

void RepositoryBrowser::onSelectedResourceTypeChanged(int index)
{
    // The signal gives a row of the combo box; the type id is stored as that row's data.
    m_filter->resourceFilter()->setResourceTypes(typesFor(m_types->itemData(index, Qt::UserRole).toInt()));
}

void RepositoryBrowser::onShowEmbeddedResourcesChanged(int state)
{
    // Qt::Unchecked is 0 and Qt::Checked is 2, so the test is against 0 and not against 1.
    m_filter->resourceFilter()->setShowEmbedded(state != 0);
}

void RepositoryBrowser::onButtonClicked(QAbstractButton *button)
{
    // Closes the dialog with the button's own value, not Accepted or Rejected, which is why
    // chooseResources compares with button values.
    done(m_buttons->standardButton(button));
}

void RepositoryBrowser::report(const QString &title, const QString &errors)
{
    if (!errors.isEmpty())
        errorReporter()(this, title, errors);
}

// Every selected resource is tried; the errors are shown together.
void RepositoryBrowser::onLoadSelectedPressed()
{
    Hueloom::UI::ProgressListener listener(QStringLiteral("Loading"), QString());
    QString errors;
    const QList<ResourceHandle *> handles = selectedHandles();
    for (ResourceHandle *handle : handles) {
        QString error;
        // Without a resource there is no call that could fill in the error, so the text is made
        // here and joined like the others.
        if (const ResourceSP resource = handle->resource())
            resource->finalAsset(error, true, &listener); // only the loading counts
        else
            error = tr("Resource %1 is not reachable").arg(handle->stringIdentifier());
        if (!error.isEmpty())
            errors += error + QLatin1Char('\n');
    }
    // The errors are plain text by now, so the handles can go before the error box opens and
    // waits.
    qDeleteAll(handles);
    report(tr("Load errors"), errors);
}

void RepositoryBrowser::onSaveSelectedPressed()
{
    Hueloom::UI::ProgressListener listener(QStringLiteral("Saving"), QString());
    QString errors;
    const QList<ResourceHandle *> handles = selectedHandles();
    for (ResourceHandle *handle : handles) {
        QString error;
        // Whether the save failed is judged by the error text alone; an empty text counts as
        // success.
        if (const ResourceSP resource = handle->resource())
            resource->save(error, true, &listener, Resource::SaveMode_Tree);
        else
            error = tr("Resource %1 is not reachable").arg(handle->stringIdentifier());
        if (!error.isEmpty())
            errors += error + QLatin1Char('\n');
    }
    qDeleteAll(handles);
    report(tr("Save errors"), errors);
}

void RepositoryBrowser::onSaveSelectedAsPressed()
{
    Hueloom::UI::ProgressListener listener(QStringLiteral("Saving"), QString());
    QString errors;
    const QList<ResourceHandle *> handles = selectedHandles();
    for (ResourceHandle *handle : handles) {
        QString error;
        const ResourceSP resource = handle->resource();
        if (!resource) {
            errors += tr("Resource %1 is not reachable").arg(handle->stringIdentifier()) + QLatin1Char('\n');
            continue;
        }
        // Type, name and file formats are taken from the final target of a reference, and that
        // target is what gets saved.
        const ResourceSP target = resource->referenceFinalTarget();
        const ResourceTypeInfo &info = ResourceTypeInfo::getResourceTypeInfo(target->resourceType());
        // Without an extension no file filter can be built, and the call to first() further down
        // needs a list that is not empty.
        if (info.fileExtensions.isEmpty()) {
            errors += tr("We cannot save %1 - it has no known file formats").arg(target->name()) + QLatin1Char('\n');
            continue;
        }
        // A type named Image with the extensions png and jpg gives "Image files (*.png *.jpg)".
        const QString filter = tr("%1 files").arg(info.name) + QStringLiteral(" (*.")
                               + info.fileExtensions.join(QStringLiteral(" *.")) + QLatin1Char(')');
        QString path = saveFileNameAsker()(this, tr("Save %1 as").arg(target->name()), filter);
        // An empty path means the user cancelled; that is no error, and the next resource is still
        // asked about.
        if (path.isEmpty())
            continue;
        // A name without a suffix gets the type's first extension: "photo" becomes "photo.png" if
        // png comes first, while "photo.v2" already has the suffix v2 and stays as it is.
        if (QFileInfo(path).suffix().isEmpty())
            path += QLatin1Char('.') + info.fileExtensions.first();
        target->saveAs(path, error, true, &listener, Resource::SaveMode_Tree);
        if (!error.isEmpty())
            errors += error + QLatin1Char('\n');
    }
    qDeleteAll(handles);
    report(tr("Save errors"), errors);
}

// Opens the resource in the editor registered for its type. A row without an identifier, a
// resource that cannot be reached and a type without an editor are passed over in silence; only an
// error text from the editor itself is shown.
void RepositoryBrowser::onDoubleClicked(const QModelIndex &index)
{
    const ResourceHandle handle = m_model->handleForIndex(m_filter->mapToSource(index));
    if (handle.stringIdentifier().isEmpty())
        return;
    const ResourceSP resource = handle.resource();
    if (!resource)
        return;
    const ResourceTypeInfo::Editor editor = ResourceTypeInfo::getResourceTypeInfo(resource->resourceType()).editor;
    if (!editor)
        return;
    QString error;
    editor(handle, error);
    report(tr("Open errors"), error);
}

} // namespace UI
} // namespace Brookhold
} // namespace Hueloom
