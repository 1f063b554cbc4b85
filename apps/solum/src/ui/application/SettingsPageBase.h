#pragma once

#include <QString>
#include <QWidget>

namespace Oberline {
namespace PropertyUI {
class Property;
}
} // namespace Oberline

namespace Hueloom {
namespace UI {

// A page of the preferences dialog. The dialog drives it through these four
// slots, so a page never talks to the dialog's buttons.
class SettingsPageBase : public QWidget
{
    Q_OBJECT

public:
    explicit SettingsPageBase(QWidget *parent = nullptr);

public slots:
    virtual void initialize();
    virtual void apply();
    virtual void cancel();
    virtual void revert();

protected:
    // A setting or hint name as the property editor takes it.
    static QString key(const char *name);
    // A property of the page; groups show as titled boxes.
    static Oberline::PropertyUI::Property *makeProperty(const char *name, const QString &label, const char *type);
};

} // namespace UI
} // namespace Hueloom
