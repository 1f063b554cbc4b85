/*
 * Owns one progress dialog and connects it to the progress manager, so that wake requests reach
 * the dialog and its visibility changes come back. Creating a dialog replaces the previous one,
 * and other methods cope with there being none. The window's place is kept in the application
 * settings and restored at most once per process.
 */
#include "DialogProgressManager.h"

#include "AppSettings.h"
#include "ProgressDialog.h"
#include "WidgetUtils.h"

#include <QRect>

namespace Oberline {
namespace UI {

namespace {
// Together these form the path Progress/WindowLocations/Progress; saving and restoring must agree
// on it, or a stored place is no longer found.
const QString kGroup = QStringLiteral("Progress");
const QString kLocationsGroup = QStringLiteral("WindowLocations");
const QString kKey = QStringLiteral("Progress");
bool gStateRestored = false;
} // namespace

DialogProgressManager::DialogProgressManager(QWidget *parent)
{
    DialogProgressManager::createProgressWidget(parent);
}

DialogProgressManager::~DialogProgressManager()
{
    // Deleted here, while the base class part of the manager still exists, because the dialog was
    // given a pointer to this manager.
    delete _dialog;
    _dialog = nullptr;
}

QWidget *DialogProgressManager::progressWidget()
{
    return _dialog;
}

bool DialogProgressManager::createProgressWidget(QWidget *parent)
{
    // The old dialog's rows are unhooked from their records by its destructor;
    // the new dialog makes rows again at its next pass.
    delete _dialog;
    _dialog = new ProgressDialog(this, parent);
    _dialog->setObjectName(QStringLiteral("Progress.1"));
    // The old connections ended with the old dialog, so each new one has to be connected again.
    connect(this, &ProgressManager::wake, _dialog, &ProgressDialog::wake);
    connect(_dialog, &ProgressDialog::visibilityChanged, this, &ProgressManager::progressDialogVisibilityChanged);
    emit windowCreated(_dialog);
    return true;
}

bool DialogProgressManager::createProgressWidget(QWidget *parent, const QString &title, const QString &objectName)
{
    // The dialog is already announced through windowCreated when the title and name are applied;
    // empty strings keep the defaults.
    if (!createProgressWidget(parent))
        return false;
    if (!title.isEmpty())
        _dialog->setWindowTitle(title);
    if (!objectName.isEmpty())
        _dialog->setObjectName(objectName);
    return true;
}

bool DialogProgressManager::deleteProgressWidget()
{
    if (!_dialog)
        return false;
    delete _dialog;
    _dialog = nullptr;
    return true;
}

void DialogProgressManager::saveState()
{
    if (!_dialog)
        return;
    AppSettings settings;
    settings.beginGroup(kGroup);
    settings.beginGroup(kLocationsGroup);
    // pos() and size() are the counterparts of move() and resize() in restoreState, so the window
    // frame does not add to the place on each round.
    settings.setValue(kKey, QRect(_dialog->pos(), _dialog->size()));
}

bool DialogProgressManager::restoreState()
{
    // Only the first pop-up of a process takes the stored place.
    if (gStateRestored)
        return false;
    // Set before the checks below, so a call that finds no dialog or no stored place also uses up
    // the single attempt.
    gStateRestored = true;
    if (!_dialog)
        return false;
    AppSettings settings;
    settings.beginGroup(kGroup);
    settings.beginGroup(kLocationsGroup);
    const QVariant value = settings.value(kKey);
    if (!value.isValid())
        return false;
    const QRect rect = value.toRect();
    _dialog->resize(rect.size());
    _dialog->move(rect.topLeft());
    WidgetUtils::MoveWidgetNotObscuringWidget(_dialog, nullptr);
    // move() sets this attribute; clearing it afterwards makes Qt regard the window as not
    // explicitly placed.
    _dialog->setAttribute(Qt::WA_Moved, false);
    return true;
}

} // namespace UI
} // namespace Oberline
