#pragma once

#include "PropertyEditor.h"
#include "TextureChoice.h"

#include <QGenericMatrix>
#include <QPointer>
#include <QStringList>
#include <QVector>

class QComboBox;

namespace Oberline {
namespace PropertyUI {

// Picks one of the textures it is offered; files dropped on it are handed on
// as local paths when drops are accepted.
class TexturePropertyEditor : public PropertyEditor
{
    Q_OBJECT
public:
    explicit TexturePropertyEditor(Property *property);
    ~TexturePropertyEditor() override;

    void setValue(const QVariant &value) override;
    QVariant value() const override;
    QWidget *widget() override;
    using PropertyEditor::widget;

    int texturesCount() const { return m_choices.size(); }
    void setTextures(const QVector<TextureChoice> &choices);
    void setAcceptUrlsDrops(bool accept);
    bool acceptsUrlsDrops() const { return m_acceptDrops; }

signals:
    void droppedUrls(const QStringList &paths);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showCurrent();

    QVector<TextureChoice> m_choices;
    QString m_current;
    bool m_acceptDrops = false;
    QPointer<QComboBox> m_combo;
};

// The 2D transform of an effect parameter.
class Transform2DPropertyEditor
{
public:
    // Components: translation x and y, rotation in degrees, scale x and y;
    // the matrix is translation * rotation * scale.
    static void XfrmToMatrix(double tx, double ty, double rotation, double sx, double sy, QMatrix3x3 &matrix);
};

} // namespace PropertyUI
} // namespace Oberline
