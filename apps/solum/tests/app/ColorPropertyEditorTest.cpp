// The colour property editor of the program: linear values shown in the
// input colour space, and the integer display following its setting.
#include "AppTestSupport.h"
#include "base/Colors.h"
#include "base/Settings.h"
#include "ui/property/ColorPropertyEditorSRGB.h"

#include "Property.h"
#include "PropertyEditorDelegate.h"
#include "PropertyEditorPanel.h"
#include "PropertyEditorRegistry.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QLocale>
#include <QSignalSpy>
#include <QVector3D>
#include <QWidget>

#include <memory>

using Hueloom::PropertyUI::ColorPropertyEditorSRGB;
using Oberline::PropertyUI::Property;
using Oberline::PropertyUI::PropertyEditorRegistry;

namespace {

// The Settings singleton lives for one test, and SetUp sets both colour settings explicitly, so a
// change made in one test doesn't reach the next. The editors are locals of the test bodies and
// are gone before TearDown destroys the settings they read.
class ColorPropertyEditor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Hueloom::Settings::CreateSingleton();
        settings().setInputColorSpace(Hueloom::Colors::sRGB);
        settings().setInputColorAsInteger(false);
    }
    void TearDown() override { Hueloom::Settings::DestroySingleton(); }
    static Hueloom::Settings &settings() { return Hueloom::Settings::Instance(); }

    Property m_property{QStringLiteral("color"), QStringLiteral("Colour"),
                        QString::fromLatin1(Oberline::PropertyUI::kPropertyTypeColor)};
};

TEST_F(ColorPropertyEditor, LinearValuesShowInTheInputColourSpace)
{
    ColorPropertyEditorSRGB editor(&m_property);
    // Linear 0.2140 is 1.055 * 0.2140^(1/2.4) - 0.055 = 0.500 in sRGB, hence the texts below.
    editor.setValue(QVariant::fromValue(QColor::fromRgbF(0.2140, 0.2140, 0.2140)));
    // mid(0, 3) leaves out the fourth channel, alpha. The expected texts go through QLocale
    // because the decimal separator follows the locale.
    EXPECT_EQ(editor.channelTexts().mid(0, 3),
              (QStringList{QLocale().toString(0.5, 'f', 3), QLocale().toString(0.5, 'f', 3),
                           QLocale().toString(0.5, 'f', 3)}));
    // Three decimals in the text can shift the linear value by about 0.0005 near this point, which
    // the tolerance of 1e-3 covers.
    EXPECT_NEAR(editor.value().value<QColor>().redF(), 0.2140, 1e-3);

    // What the user types is taken back to linear.
    QSignalSpy changed(&editor, &ColorPropertyEditorSRGB::propertyChanged);
    // Channels count from 0 in the order red, green, blue, alpha. 1.0 is the same in sRGB and
    // linear, so green must come back as 1.0 while red keeps its value.
    editor.setChannelText(1, QLocale().toString(1.0, 'f', 3));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_NEAR(editor.value().value<QColor>().greenF(), 1.0, 1e-4);
    EXPECT_NEAR(editor.value().value<QColor>().redF(), 0.2140, 1e-3);
    // Out of range is clamped, text that is no number changes nothing.
    editor.setChannelText(2, QStringLiteral("7"));
    EXPECT_NEAR(editor.value().value<QColor>().blueF(), 1.0, 1e-4);
    editor.setChannelText(0, QStringLiteral("red"));
    EXPECT_NEAR(editor.value().value<QColor>().redF(), 0.2140, 1e-3);
    // Two signals: the green edit and the clamped blue one. The rejected "red" sent none.
    EXPECT_EQ(changed.count(), 2);

    // The space is read at every transfer: linear shows the value itself.
    settings().setInputColorSpace(Hueloom::Colors::Linear);
    // The same 0.2140 that showed as 0.500 now shows as 0.214.
    editor.setValue(QVariant::fromValue(QColor::fromRgbF(0.2140, 0.5, 1.0)));
    EXPECT_EQ(editor.channelTexts()[0], QLocale().toString(0.214, 'f', 3));
    EXPECT_NEAR(editor.value().value<QColor>().greenF(), 0.5, 1e-4);

    QWidget *widget = editor.widget();
    widget->resize(widget->sizeHint());
    widget->show();
    AppTest::saveScreenshot(widget->grab().toImage(), QStringLiteral("ColorPropertyEditor"));
}

TEST_F(ColorPropertyEditor, IntegerDisplayFollowsTheSettingAtOnce)
{
    // Both editors share one Property but keep their own values. Neither gets a new value after
    // the setting changes, so the texts can only be right if each editor reacts to the change
    // itself.
    ColorPropertyEditorSRGB first(&m_property);
    ColorPropertyEditorSRGB second(&m_property);
    first.setValue(QVariant::fromValue(QColor::fromRgbF(1, 0, 0)));
    second.setValue(QVariant::fromValue(QColor::fromRgbF(0, 0, 1)));
    settings().setInputColorAsInteger(true);
    // 1.0 becomes 255 and 0 stays 0; the last 255 is alpha, which fromRgbF sets to 1.0 by default.
    EXPECT_EQ(first.channelTexts(), (QStringList{"255", "0", "0", "255"}));
    EXPECT_EQ(second.channelTexts(), (QStringList{"0", "0", "255", "255"}));
    first.setChannelText(1, QStringLiteral("255"));
    EXPECT_NEAR(first.value().value<QColor>().greenF(), 1.0, 1e-4);
    // A new editor starts with the setting.
    ColorPropertyEditorSRGB third(&m_property);
    third.setValue(QVariant::fromValue(QColor::fromRgbF(1, 1, 1)));
    EXPECT_EQ(third.channelTexts()[0], QStringLiteral("255"));
}

TEST_F(ColorPropertyEditor, TextNumbersAndVectorsAreAccepted)
{
    // With linear input there is no conversion, so the numbers can be compared directly.
    settings().setInputColorSpace(Hueloom::Colors::Linear);
    ColorPropertyEditorSRGB editor(&m_property);
    editor.setValue(QVariant(0.5));
    EXPECT_NEAR(editor.value().value<QColor>().blueF(), 0.5, 1e-4);
    // x goes to red and z to blue; the different components would show a swap.
    editor.setValue(QVariant::fromValue(QVector3D(0.25f, 0.5f, 1.0f)));
    EXPECT_NEAR(editor.value().value<QColor>().redF(), 0.25, 1e-4);
    EXPECT_NEAR(editor.value().value<QColor>().blueF(), 1.0, 1e-4);
}

TEST_F(ColorPropertyEditor, TheRegistryCreatesTheProgramsEditorOnceRegistered)
{
    Oberline::PropertyUI::PropertyEditorPanel::InitialiseRegistry();
    std::unique_ptr<Oberline::PropertyUI::PropertyEditor> plain(
        PropertyEditorRegistry::Instance()->createPropertyEditor(&m_property));
    // Must stop here on null: qobject_cast of null is null too, and the next check would pass
    // without any editor.
    ASSERT_TRUE(plain);
    EXPECT_FALSE(qobject_cast<ColorPropertyEditorSRGB *>(plain.get()));
    // Registering under a type name that already has an editor replaces it, as the second creation
    // shows.
    PropertyEditorRegistry::Instance()->registerPropertyEditor(
        QString::fromLatin1(Oberline::PropertyUI::kPropertyTypeColor), &ColorPropertyEditorSRGB::create);
    std::unique_ptr<Oberline::PropertyUI::PropertyEditor> editor(
        PropertyEditorRegistry::Instance()->createPropertyEditor(&m_property));
    EXPECT_TRUE(qobject_cast<ColorPropertyEditorSRGB *>(editor.get()));
    Property other(QStringLiteral("n"), QStringLiteral("N"),
                   QString::fromLatin1(Oberline::PropertyUI::kPropertyTypeFloat));
    // A type without a registered editor gives null, not a fallback editor.
    EXPECT_EQ(PropertyEditorRegistry::Instance()->createPropertyEditor(&other), nullptr);
}

} // namespace

namespace {

// Keeps one colour and records what the panel hands back.
class ColorDelegate : public Oberline::PropertyUI::IPropertyEditorDelegate
{
public:
    // Counts every call, even one that brings the same colour, so edits shows how often the panel
    // wrote back.
    void setValue(Property *, const QVariant &value, ChangeFlags) override
    {
        color = value.value<QColor>();
        ++edits;
    }
    QVariant value(Property *) override { return QVariant::fromValue(color); }

    QColor color = QColor::fromRgbF(0.2140, 0.2140, 0.2140);
    int edits = 0;
};

} // namespace

TEST_F(ColorPropertyEditor, ThePanelShowsTheRegisteredEditorAndPassesItsEditsOn)
{
    // Registered here again, so this test doesn't depend on another one having run before it.
    PropertyEditorRegistry::Instance()->registerPropertyEditor(
        QString::fromLatin1(Oberline::PropertyUI::kPropertyTypeColor), &ColorPropertyEditorSRGB::create);
    // Declared before the panel, which is given its address, so it is destroyed after it.
    ColorDelegate delegate;
    Oberline::PropertyUI::PropertyEditorPanel panel({&m_property}, &delegate, nullptr);
    QWidget *editor = panel.editor(&m_property);
    ASSERT_TRUE(editor);
    const QList<QLineEdit *> channels = editor->findChildren<QLineEdit *>();
    // The at() calls below need these four fields; they come in channel order, with green at 1.
    ASSERT_EQ(channels.size(), 4);
    EXPECT_EQ(channels.at(0)->text(), QLocale().toString(0.5, 'f', 3)) << "shown in the input colour space";

    channels.at(1)->setText(QLocale().toString(1.0, 'f', 3));
    // setText() doesn't emit editingFinished, so it is sent by hand, as Enter or leaving the field
    // would do.
    emit channels.at(1)->editingFinished();
    EXPECT_EQ(delegate.edits, 1);
    EXPECT_NEAR(delegate.color.greenF(), 1.0, 1e-4);
    EXPECT_NEAR(delegate.color.redF(), 0.2140, 1e-3);

    // Re-reading the value does not count as an edit.
    delegate.color = QColor::fromRgbF(1, 1, 1);
    // The colour was written straight into the delegate, past setValue(), so the panel learns of
    // it only through this call. The text check below proves that it did re-read; the count alone
    // would also hold if nothing had happened.
    panel.updateUI();
    EXPECT_EQ(delegate.edits, 1);
    EXPECT_EQ(channels.at(0)->text(), QLocale().toString(1.0, 'f', 3));
}
