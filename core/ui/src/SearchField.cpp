/*
 * Adds a prompt, a cancel button and room for a left widget to a line edit. Edits by the user,
 * focus changes and the setters for prompt and button lead to enableControls, which decides from
 * text and focus what is visible. Text margins keep the typed text clear of the decorations, while
 * resizeEvent places them.
 */
#include "SearchField.h"

#include "FlatButton.h"

#include <QIcon>
#include <QLabel>

namespace Oberline {
namespace UI {

SearchField::SearchField(QWidget *parent)
    : QLineEdit(parent)
{
    connect(this, &QLineEdit::textEdited, this, &SearchField::textChanged);
    applyTextMargins();
}

SearchField::~SearchField() = default;

void SearchField::setPrompt(const QString &text)
{
    if (!promptLabel) {
        promptLabel = new QLabel(text, this);
        // Disabled so that the style draws it greyed.
        promptLabel->setEnabled(false);
        updateGeometry();
    } else {
        promptLabel->setText(text);
    }
    enableControls();
}

QString SearchField::prompt() const
{
    return promptLabel ? promptLabel->text() : QString();
}

void SearchField::setHasCancelButton(bool on)
{
    if (on) {
        if (cancelButton)
            return;
        cancelButton = new FlatButton(QIcon(QStringLiteral(":/ui/qrc/images/SearchFieldCancel.png")), this);
        cancelButton->setFixedSize(14, 14);
        // The button is shown only while the field has focus. If a click moved the focus to it,
        // focusOutEvent would hide it before the click was complete.
        cancelButton->setFocusPolicy(Qt::NoFocus);
        connect(cancelButton, &QAbstractButton::clicked, this, &SearchField::cancelButtonPressed);
    } else {
        delete cancelButton;
        cancelButton = nullptr;
    }
    applyTextMargins();
    enableControls();
}

bool SearchField::hasCancelButton() const
{
    return cancelButton != nullptr;
}

void SearchField::setLeftWidget(QWidget *widget)
{
    _leftWidget = widget;
    applyTextMargins();
    updateGeometry();
}

void SearchField::textChanged(const QString &)
{
    enableControls();
}

void SearchField::cancelButtonPressed()
{
    // setText does not emit textEdited, so the controls have to be refreshed by hand.
    setText(QString());
    enableControls();
    emit cancelPressed();
}

void SearchField::focusInEvent(QFocusEvent *event)
{
    enableControls();
    QLineEdit::focusInEvent(event);
}

void SearchField::focusOutEvent(QFocusEvent *event)
{
    enableControls();
    QLineEdit::focusOutEvent(event);
}

void SearchField::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    const int w = width();
    const int h = height();
    if (_leftWidget)
        _leftWidget->setGeometry(6, (h - _leftWidget->height()) / 2, _leftWidget->width(), _leftWidget->height());
    if (promptLabel) {
        const int x = _leftWidget ? _leftWidget->width() + 9 : 7;
        promptLabel->move(x, (h - promptLabel->height()) / 2);
    }
    if (cancelButton) {
        cancelButton->setGeometry(w - 5 - cancelButton->width(), (h - cancelButton->height()) / 2,
                                  cancelButton->width(), cancelButton->height());
    }
}

void SearchField::applyTextMargins()
{
    // A left widget 16 pixels wide starts at 6 and gives a margin of 23. On the right, the
    // 14-pixel button with its gap of 5 takes 19 of the 20 pixels.
    const int left = _leftWidget ? _leftWidget->width() + 7 : 6;
    const int right = cancelButton ? 20 : 8;
    setTextMargins(left, 0, right, 0);
}

void SearchField::enableControls()
{
    // An empty field with focus shows neither control, and so does a filled one without focus.
    const bool hasText = !text().isEmpty();
    if (promptLabel)
        promptLabel->setVisible(!hasText && !hasFocus());
    if (cancelButton)
        cancelButton->setVisible(hasText && hasFocus());
}

} // namespace UI
} // namespace Oberline
