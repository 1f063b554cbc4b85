#pragma once

#include "model/brookhold/ResourceHandle.h"

#include <QAbstractItemView>
#include <QDialog>
#include <QDialogButtonBox>
#include <QList>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QTreeView;

namespace Hueloom {
namespace Brookhold {

class ResourceTreeFilter;
class ResourceTreeModel;

namespace UI {

// The repositories, or the resources below one location, as a tree with
// name, state and type; loads, saves and saves under a new name what is
// selected.
class RepositoryBrowser : public QDialog
{
    Q_OBJECT

public:
    // The file dialog and the error box, replaceable so that tests can
    // answer them.
    using SaveFileNameAsker = std::function<QString(QWidget *parent, const QString &caption, const QString &filter)>;
    using ErrorReporter = std::function<void(QWidget *parent, const QString &title, const QString &text)>;
    static void setSaveFileNameAsker(SaveFileNameAsker asker);
    static void setErrorReporter(ErrorReporter reporter);

    RepositoryBrowser(QWidget *parent, const QString &title, const QString &text, const ResourceHandle &root,
                      QAbstractItemView::SelectionMode selectionMode, QDialogButtonBox::StandardButtons buttons,
                      bool filtersEditable, int resourceType, bool showEmbedded);
    ~RepositoryBrowser() override;

    QSize sizeHint() const override { return QSize(640, 480); }

    // Runs the dialog; on acceptance `handles` holds the selected handles
    // (the caller owns them). Returns the dialog's result.
    static int chooseResources(QWidget *parent, const QString &title, const QString &text, const ResourceHandle &root,
                               QAbstractItemView::SelectionMode selectionMode,
                               QDialogButtonBox::StandardButtons buttons, bool filtersEditable, int resourceType,
                               bool showEmbedded, QList<ResourceHandle *> &handles);

    QList<ResourceHandle *> selectedHandles() const;
    QTreeView *treeView() const { return m_view; }
    QComboBox *typeComboBox() const { return m_types; }
    QCheckBox *embeddedCheckBox() const { return m_embedded; }
    ResourceTreeFilter *treeFilter() const { return m_filter; }

protected slots:
    void autoSizeColumns();
    void onSelectedResourceTypeChanged(int index);
    void onShowEmbeddedResourcesChanged(int state);
    void onButtonClicked(QAbstractButton *button);
    void onLoadSelectedPressed();
    void onSaveSelectedPressed();
    void onSaveSelectedAsPressed();
    void onDoubleClicked(const QModelIndex &index);

private:
    void report(const QString &title, const QString &errors);

    QLabel *m_label;
    QTreeView *m_view;
    QDialogButtonBox *m_buttons;
    QComboBox *m_types;
    QCheckBox *m_embedded;
    ResourceTreeModel *m_model;
    ResourceTreeFilter *m_filter;
};

} // namespace UI
} // namespace Brookhold
} // namespace Hueloom
