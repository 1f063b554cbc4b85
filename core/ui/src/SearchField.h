#pragma once

#include <QLineEdit>

class QLabel;

namespace Oberline {
namespace UI {

class FlatButton;

// A line edit for filter texts: a grey prompt while empty and unfocused, a
// cancel button while it holds text and has focus, an optional left widget.
class SearchField : public QLineEdit
{
    Q_OBJECT
public:
    explicit SearchField(QWidget *parent);
    ~SearchField() override;

    void setPrompt(const QString &text);
    QString prompt() const;
    void setHasCancelButton(bool on);
    bool hasCancelButton() const;
    void setLeftWidget(QWidget *widget);
    QWidget *leftWidget() const { return _leftWidget; }

signals:
    void cancelPressed();

public slots:
    // Fed by textEdited, so text set by program leaves the decorations alone.
    void textChanged(const QString &text);
    void cancelButtonPressed();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyTextMargins();
    void enableControls();

    QLabel *promptLabel = nullptr;
    FlatButton *cancelButton = nullptr;
    QWidget *_leftWidget = nullptr;
};

} // namespace UI
} // namespace Oberline
