/*
 * Drives a SearchField with simulated clicks and keys and checks its prompt label, its cancel
 * button and the text margins that make room for them. Most tests build a FieldWindow, whose
 * second line edit gives focus somewhere else to go, and wait until the window is active, because
 * focus changes depend on that. The decorations are found as child widgets of the field and not
 * through its own interface. Margins and child counts are checked before the window is shown,
 * positions only after.
 */
#include "SearchField.h"
#include "FlatButton.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QStringListModel>
#include <QTest>
#include <QVBoxLayout>

using Oberline::UI::FlatButton;
using Oberline::UI::SearchField;

namespace {

// A window with the field and a second line edit to take the focus away.
struct FieldWindow
{
    // The layout and both line edits become children of window, so they are freed with it and the
    // raw pointers stay valid as long as the FieldWindow does.
    FieldWindow()
    {
        auto *layout = new QVBoxLayout(&window);
        field = new SearchField(&window);
        other = new QLineEdit(&window);
        layout->addWidget(field);
        layout->addWidget(other);
        window.resize(260, 80);
    }

    // Takes the first QLabel below the field, so it finds the prompt only while the field holds no
    // other label.
    QLabel *prompt() const { return field->findChild<QLabel *>(); }
    FlatButton *cancel() const { return field->findChild<FlatButton *>(); }
    // isVisibleTo() asks whether the label would show if the field did, so a hidden window does
    // not turn the answer to false.
    bool promptShown() const { return prompt() && prompt()->isVisibleTo(field); }
    bool cancelShown() const { return cancel() && cancel()->isVisibleTo(field); }

    QWidget window;
    SearchField *field;
    QLineEdit *other;
};

} // namespace

TEST(SearchField, PromptAndCancelButtonFollowTextAndFocus)
{
    FieldWindow w;
    w.field->setPrompt(QStringLiteral("Filter"));
    w.field->setHasCancelButton(true);
    ASSERT_TRUE(CoreUITest::showAndWait(&w.window, true));
    // Moves the focus away explicitly, so that the first checks see an unfocused, empty field
    // whichever widget the window activated first.
    w.other->setFocus();
    QTRY_VERIFY(w.other->hasFocus());

    EXPECT_TRUE(w.promptShown());
    EXPECT_FALSE(w.cancelShown());
    EXPECT_FALSE(w.prompt()->isEnabled()) << "the prompt is drawn greyed";
    CoreUITest::saveScreenshot(&w.window, QStringLiteral("SearchFieldPrompt"));

    QTest::mouseClick(w.field, Qt::LeftButton);
    QTRY_VERIFY(w.field->hasFocus());
    EXPECT_FALSE(w.promptShown());
    EXPECT_FALSE(w.cancelShown());

    // The first typed character is what brings up the cancel button; focus alone, checked just
    // above, does not.
    QTest::keyClick(w.field, Qt::Key_R);
    EXPECT_EQ(w.field->text(), QStringLiteral("r"));
    EXPECT_TRUE(w.cancelShown());
    QTest::keyClicks(w.field, QStringLiteral("ed"));
    CoreUITest::saveScreenshot(&w.window, QStringLiteral("SearchFieldCancel"));

    // Leaving with text keeps the prompt hidden and hides the button.
    w.other->setFocus();
    QTRY_VERIFY(w.other->hasFocus());
    EXPECT_FALSE(w.promptShown());
    EXPECT_FALSE(w.cancelShown());
}

TEST(SearchField, CancelClearsTextKeepsFocusAndSignalsInOrder)
{
    FieldWindow w;
    w.field->setPrompt(QStringLiteral("Filter"));
    w.field->setHasCancelButton(true);
    QStringListModel source({QStringLiteral("red"), QStringLiteral("green"), QStringLiteral("blue")});
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&source);
    // The proxy stands for a typical user of the field: "re" keeps "red" and "green", and an empty
    // filter lets the three rows through again.
    QObject::connect(w.field, &QLineEdit::textChanged, &proxy, &QSortFilterProxyModel::setFilterFixedString);

    QStringList events;
    QObject::connect(w.field, &QLineEdit::textChanged, [&](const QString &text) { events << "textChanged:" + text; });
    QObject::connect(w.field, &SearchField::cancelPressed, [&] { events << QStringLiteral("cancelPressed"); });

    ASSERT_TRUE(CoreUITest::showAndWait(&w.window, true));
    w.field->setFocus();
    QTRY_VERIFY(w.field->hasFocus());
    QTest::keyClicks(w.field, QStringLiteral("re"));
    EXPECT_EQ(proxy.rowCount(), 2);
    // Fatal on failure, because the next lines dereference the button.
    ASSERT_TRUE(w.cancelShown());
    // QRect::right() is the last column inside the rectangle, so in a field 200 wide a right edge
    // of 194 leaves columns 195 to 199 free.
    EXPECT_EQ(w.cancel()->size(), QSize(14, 14));
    // Right edge 5 pixels inside the field, vertically centred.
    EXPECT_EQ(w.cancel()->geometry().right(), w.field->width() - 6);
    EXPECT_EQ(w.cancel()->y(), (w.field->height() - 14) / 2);

    // Drops the two textChanged entries from typing, so the list compared below holds only what
    // the click caused. The text is already empty when cancelPressed arrives.
    events.clear();
    QTest::mouseClick(w.cancel(), Qt::LeftButton);
    EXPECT_EQ(w.field->text(), QString());
    EXPECT_EQ(events, QStringList({QStringLiteral("textChanged:"), QStringLiteral("cancelPressed")}));
    EXPECT_EQ(proxy.rowCount(), 3);
    EXPECT_TRUE(w.field->hasFocus());
    EXPECT_FALSE(w.promptShown());
    EXPECT_FALSE(w.cancelShown());
}

TEST(SearchField, TextSetByProgramLeavesDecorationsUntilNextEdit)
{
    FieldWindow w;
    w.field->setPrompt(QStringLiteral("Filter"));
    w.field->setHasCancelButton(true);
    ASSERT_TRUE(CoreUITest::showAndWait(&w.window, true));
    w.field->setFocus();
    QTRY_VERIFY(w.field->hasFocus());

    // setText() emits textChanged but not textEdited, and the button has to stay hidden until the
    // key press that follows.
    w.field->setText(QStringLiteral("set"));
    EXPECT_FALSE(w.cancelShown());
    QTest::keyClick(w.field, Qt::Key_S);
    EXPECT_TRUE(w.cancelShown());
}

TEST(SearchField, DecorationsSetTheTextMargins)
{
    QWidget window;
    SearchField field(&window);
    EXPECT_EQ(field.textMargins(), QMargins(6, 0, 8, 0));
    EXPECT_EQ(field.prompt(), QString());
    EXPECT_FALSE(field.hasCancelButton());

    // Repeating the call must neither add a second button nor widen the right margin again: it
    // goes from 8 to 20 once.
    field.setHasCancelButton(true);
    field.setHasCancelButton(true);
    EXPECT_EQ(field.findChildren<FlatButton *>().size(), 1);
    EXPECT_EQ(field.textMargins(), QMargins(6, 0, 20, 0));
    EXPECT_EQ(field.findChild<FlatButton *>()->focusPolicy(), Qt::NoFocus);

    // The child list is checked straight after the call, so the button has to be gone at once and
    // not at a later pass of the event loop.
    field.setHasCancelButton(false);
    EXPECT_FALSE(field.hasCancelButton());
    EXPECT_TRUE(field.findChildren<FlatButton *>().isEmpty());
    EXPECT_EQ(field.textMargins(), QMargins(6, 0, 8, 0));

    // Declared after field, so it is destroyed first and leaves its parent's child list before the
    // field deletes its remaining children.
    QLabel icon(QStringLiteral("@"), &field);
    icon.resize(12, 12);
    field.setLeftWidget(&icon);
    EXPECT_EQ(field.leftWidget(), &icon);
    EXPECT_EQ(field.textMargins(), QMargins(12 + 7, 0, 8, 0));
    field.setPrompt(QStringLiteral("Search"));
    field.setPrompt(QStringLiteral("Filter"));
    EXPECT_EQ(field.prompt(), QStringLiteral("Filter"));
    EXPECT_EQ(field.findChildren<QLabel *>().size(), 2) << "the left label and one prompt";

    // No layout manages the field, so it keeps this size; the 12 pixel icon is then centred at (30
    // - 12) / 2 = 9.
    field.resize(200, 30);
    window.resize(220, 40);
    ASSERT_TRUE(CoreUITest::showAndWait(&window));
    EXPECT_EQ(icon.geometry(), QRect(6, 9, 12, 12));
    QLabel *prompt = nullptr;
    // Two labels are children of the field now, so the prompt is the one that is not the icon.
    for (QLabel *label : field.findChildren<QLabel *>()) {
        if (label != &icon)
            prompt = label;
    }
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->x(), 12 + 9);
    EXPECT_EQ(prompt->y(), (30 - prompt->height()) / 2);
}

TEST(SearchField, CancelButtonImageLoads)
{
    // An icon whose file cannot be loaded yields a null pixmap, which is how a missing resource
    // would show up here.
    FlatButton button(QIcon(QStringLiteral(":/ui/qrc/images/SearchFieldCancel.png")), nullptr);
    EXPECT_FALSE(button.icon().pixmap(14, 14).isNull());
    EXPECT_EQ(button.sizeHint(), QSize(22, 22));
    EXPECT_TRUE(button.testAttribute(Qt::WA_Hover));
}
