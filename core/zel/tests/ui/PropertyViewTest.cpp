/*
 * Exercises the form that PropertyView builds from the dynamic properties of a QObject. The view
 * picks an editor by value type, a PropertyBridge carries edits from that editor back into the
 * property, and propertyChanged announces them. RendererQObjectWrapper puts renderer parameters
 * behind the same kind of properties, so an edit in the form ends up in the renderer. The tests
 * find editors by their position in the layout, which follows the order in which the properties
 * were set.
 */
#include "MessageCapture.h"

#include "core/Renderer.h"
#include "ui/PropertyBridge.h"
#include "ui/PropertyView.h"
#include "ui/PropertyWidgetFactory.h"
#include "ui/RangedValues.h"
#include "ui/RendererQObjectWrapper.h"
#include "ui/Slider.h"
#include "ui/Vector4DWidget.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLayout>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QVector4D>

#include <gtest/gtest.h>

#include <cmath>

using namespace Oberline::Zel;

namespace {

// The editor made for the property at `index` (label, editor pairs).
QWidget *editorAt(PropertyView &view, int index)
{
    // The layout is a flat run of label, editor, label, editor. For index 3 the label is item 6
    // and the editor item 7. Past the last item itemAt gives null, and a spacer has no widget, so
    // both cases return null.
    QLayoutItem *item = view.layout()->itemAt(2 * index + 1);
    return item ? item->widget() : nullptr;
}

// Stands in for a custom editor factory and counts how often it is asked. The label gets the
// parent it is handed, so Qt deletes it with that parent.
class CountingFactory : public PropertyWidgetFactory
{
public:
    QWidget *createWidget(QObject *, const QString &name, QWidget *parent) override
    {
        ++calls;
        return new QLabel(QStringLiteral("custom ") + name, parent);
    }
    int calls = 0;
};

} // namespace

TEST(PropertyView, EditorsByValueType)
{
    // The properties are set in the same order as the class names in expected below; adding one
    // means extending both, as well as the loop bound and the item count at the end.
    QObject object;
    object.setProperty("flag", true);
    object.setProperty("count", 150);
    object.setProperty("unsigned", 7u);
    object.setProperty("ratio", 0.5);
    object.setProperty("weight", 2.25f);
    object.setProperty("colour", QVariant::fromValue(QVector4D(1, 2, 3, 4)));
    // The initialiser order of the ranged types is value, maximum, minimum, as the checks on steps
    // further down confirm.
    object.setProperty("steps", QVariant::fromValue(RangedInt{5, 10, 1}));
    object.setProperty("opacity", QVariant::fromValue(RangedFloat{0.5f, 1.0f, 0.0f}));
    object.setProperty("gamma", QVariant::fromValue(RangedDouble{2.2, 3.0, 1.0}));
    object.setProperty("list", QVariantList{1, 2});
    PropertyView view(&object);

    const char *expected[] = {"QCheckBox",
                              "QSpinBox",
                              "QSpinBox",
                              "QDoubleSpinBox",
                              "QDoubleSpinBox",
                              "Oberline::Zel::Vector4DWidget",
                              "QSpinBox",
                              "Oberline::Zel::Slider",
                              "Oberline::Zel::Slider",
                              "QLabel"};
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        QWidget *editor = editorAt(view, i);
        ASSERT_NE(editor, nullptr);
        EXPECT_STREQ(editor->metaObject()->className(), expected[i]);
        EXPECT_EQ(qobject_cast<QLabel *>(view.layout()->itemAt(2 * i)->widget())->text(),
                  QString::fromLatin1(object.dynamicPropertyNames().at(i)));
    }
    // Values keep their size: the range is set before the value.
    EXPECT_EQ(qobject_cast<QSpinBox *>(editorAt(view, 1))->value(), 150);
    EXPECT_EQ(qobject_cast<QSpinBox *>(editorAt(view, 2))->value(), 7);
    EXPECT_EQ(qobject_cast<QDoubleSpinBox *>(editorAt(view, 4))->decimals(), 3);
    auto *steps = qobject_cast<QSpinBox *>(editorAt(view, 6));
    EXPECT_EQ(steps->minimum(), 1);
    EXPECT_EQ(steps->maximum(), 10);
    EXPECT_EQ(steps->value(), 5);
    auto *opacity = qobject_cast<Slider *>(editorAt(view, 7));
    EXPECT_DOUBLE_EQ(opacity->value(), 0.5);
    // The slider track counts steps, not units: the range 0.0 to 1.0 in steps of 0.01 gives
    // positions 0 to 100.
    EXPECT_EQ(opacity->findChild<QSlider *>()->maximum(), 100);
    // A type without an editor or factory still gets its row, with a label naming the type.
    EXPECT_EQ(qobject_cast<QLabel *>(editorAt(view, 9))->text(), "No GUI for QVariantList");
    // Building the form writes nothing.
    EXPECT_EQ(object.property("count"), QVariant(150));
    // The stretch closes the form.
    EXPECT_EQ(view.layout()->count(), 21);
    EXPECT_NE(view.layout()->itemAt(20)->spacerItem(), nullptr);
}

TEST(PropertyView, EmptyObjectGivesOnlyTheStretch)
{
    QObject object;
    // False as the third argument lays the form out horizontally. With no properties, the closing
    // stretch is the single item.
    PropertyView view(&object, nullptr, false);
    EXPECT_EQ(view.layout()->count(), 1);
    EXPECT_NE(qobject_cast<QHBoxLayout *>(view.layout()), nullptr);
    EXPECT_EQ(view.layout()->contentsMargins(), QMargins(1, 1, 1, 1));
}

TEST(PropertyView, EditsAreStoredInTheirOwnTypeAndAnnounced)
{
    QObject object;
    object.setProperty("count", 150);
    object.setProperty("weight", 2.0f);
    object.setProperty("opacity", QVariant::fromValue(RangedFloat{0.5f, 1.0f, 0.0f}));
    object.setProperty("flag", false);
    object.setProperty("colour", QVariant::fromValue(QVector4D(1, 2, 3, 4)));
    PropertyView view(&object);
    view.show();
    // The spy is attached after the form is built, so the counts below cover edits and nothing
    // from the construction.
    QSignalSpy announced(&view, &PropertyView::propertyChanged);

    auto *count = qobject_cast<QSpinBox *>(editorAt(view, 0));
    count->setFocus();
    QTest::keyClick(count, Qt::Key_Up);
    EXPECT_EQ(object.property("count"), QVariant(151));
    ASSERT_EQ(announced.count(), 1);
    // The signal carries the object, the property name and the new value, in that order.
    EXPECT_EQ(announced.at(0).at(0).value<QObject *>(), &object);
    EXPECT_EQ(announced.at(0).at(1).toString(), "count");
    EXPECT_EQ(announced.at(0).at(2), QVariant(151));

    qobject_cast<QDoubleSpinBox *>(editorAt(view, 1))->setValue(0.25);
    // The spin box delivers a double, but the property was set as a float and must remain one, or
    // code that checks the type would stop recognising it.
    EXPECT_EQ(object.property("weight").userType(), static_cast<int>(QMetaType::Float));
    EXPECT_EQ(object.property("weight").toFloat(), 0.25f);

    // Position 73 times the step 0.01 gives 0.73. The edit must put back a whole RangedFloat:
    // storing the bare number would lose the limits and the type that selects a Slider.
    editorAt(view, 2)->findChild<QSlider *>()->setValue(73);
    const RangedFloat opacity = object.property("opacity").value<RangedFloat>();
    EXPECT_FLOAT_EQ(opacity.value, 0.73f);
    EXPECT_EQ(opacity.maximum, 1.0f);
    EXPECT_EQ(opacity.minimum, 0.0f);

    // The click goes near the left edge because a check box reacts on its indicator and text, not
    // across the full width the layout gives it.
    QTest::mouseClick(editorAt(view, 3), Qt::LeftButton, {}, QPoint(5, editorAt(view, 3)->height() / 2));
    EXPECT_EQ(object.property("flag"), QVariant(true));

    auto *colour = editorAt(view, 4);
    // findChild returns the first spin box, which edits x. The other three components must come
    // through unchanged.
    colour->findChild<QDoubleSpinBox *>()->setValue(9.0);
    EXPECT_EQ(object.property("colour").value<QVector4D>(), QVector4D(9, 2, 3, 4));
    // One announcement for each of the five edits: count, weight, opacity, flag and colour.
    EXPECT_EQ(announced.count(), 5);
}

// An editor may be unable to show a value and then displays a substitute: 0 for NaN, the limit for
// 1e12 and 2147483647 for 4000000000. Setting that substitute during construction must not reach
// the object, or merely opening the form would destroy the data.
TEST(PropertyView, OutOfRangeAndNaNValuesAreNeverWrittenBack)
{
    QObject object;
    object.setProperty("nan", std::nan(""));
    object.setProperty("huge", 1e12);
    object.setProperty("big", 4000000000u);
    PropertyView view(&object);
    EXPECT_EQ(qobject_cast<QDoubleSpinBox *>(editorAt(view, 0))->value(), 0.0);
    EXPECT_EQ(qobject_cast<QDoubleSpinBox *>(editorAt(view, 1))->value(), PropertyView::kDoubleLimit);
    EXPECT_EQ(qobject_cast<QSpinBox *>(editorAt(view, 2))->value(), std::numeric_limits<int>::max());
    EXPECT_TRUE(std::isnan(object.property("nan").toDouble()));
    EXPECT_EQ(object.property("huge").toDouble(), 1e12);
    EXPECT_EQ(object.property("big").toUInt(), 4000000000u);
}

TEST(PropertyView, FactoriesServeUnknownTypesOnly)
{
    CountingFactory lists;
    CountingFactory vectors;
    PropertyView::registerPropertyWidgetFactory("QVariantList", &lists);
    PropertyView::registerPropertyWidgetFactory("QVector4D", &vectors);
    QObject object;
    object.setProperty("list", QVariantList{1});
    object.setProperty("colour", QVariant::fromValue(QVector4D()));
    PropertyView view(&object);
    // Factories are keyed by type name and asked when there is no built-in editor. QVector4D has
    // one, so its factory is never called.
    EXPECT_EQ(lists.calls, 1);
    EXPECT_EQ(vectors.calls, 0);
    EXPECT_EQ(qobject_cast<QLabel *>(editorAt(view, 0))->text(), "custom list");
    PropertyView::registerPropertyWidgetFactory("QVariantList", nullptr);
}

TEST(PropertyBridge, UnsupportedEditorsAndTypesAreReported)
{
    MessageCapture capture;
    QObject object;
    object.setProperty("flag", true);
    QCheckBox box;
    PropertyBridge bridge(&object, "flag", &box);
    // The bridge was made while the property held a bool. Changing the type afterwards shows that
    // the type is looked at when an edit arrives, not remembered from construction.
    object.setProperty("flag", 3); // meanwhile an int
    QSignalSpy announced(&bridge, &PropertyBridge::propertyChanged);
    box.click();
    // The write is refused, so the int stays 3, yet propertyChanged is still emitted once.
    // Listeners can't take the signal as proof that the value was stored.
    EXPECT_EQ(object.property("flag"), QVariant(3));
    EXPECT_EQ(announced.count(), 1);
    QStringList lines = capture.lines(QtCriticalMsg);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].endsWith("] PropertyBridge::onClicked() does not yet support type : int"))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[0].startsWith("[PropertyBridge.cpp:"));

    // Clearing between the parts lets each size check count the messages of one part alone.
    capture.clear();
    QLabel label;
    // An unsupported widget is reported by the constructor itself, before any edit takes place.
    PropertyBridge unsupported(&object, "flag", &label);
    lines = capture.lines(QtCriticalMsg);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].endsWith("PropertyBridge::PropertyBridge given widget is not yet supported : QLabel"));

    capture.clear();
    QSpinBox spin;
    object.setProperty("text", QStringLiteral("words"));
    PropertyBridge words(&object, "text", &spin);
    // A new spin box stands at 0, so 4 is a real change and makes it emit. The bridge doesn't turn
    // the number into text but reports the type and leaves the string alone.
    spin.setValue(4);
    EXPECT_EQ(object.property("text"), QVariant(QStringLiteral("words")));
    lines = capture.lines(QtCriticalMsg);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].endsWith("PropertyBridge::onValueChanged() does not yet support type : QString"));
}

TEST(RendererQObjectWrapper, ParametersBecomePropertiesAndEditsReachTheRenderer)
{
    Renderer renderer;
    const int exposure = renderer.addParameter("exposure", 1.5);
    const int samples = renderer.addParameter("samples", 4);
    // An invalid QVariant can't be held as a dynamic property, so this parameter has no property
    // on the wrapper although the renderer still counts it.
    renderer.addParameter("unset", QVariant());
    RendererQObjectWrapper wrapper(&renderer);
    EXPECT_EQ(wrapper.dynamicPropertyNames(), (QList<QByteArray>{"exposure", "samples"}));
    EXPECT_EQ(wrapper.property("exposure"), QVariant(1.5));

    // Setting the property is enough: the new value is in the renderer as soon as setProperty
    // returns, with no separate commit.
    wrapper.setProperty("exposure", 2.0);
    EXPECT_EQ(renderer.parameterValue(exposure), QVariant(2.0));
    // A property of other code names no parameter and writes none.
    wrapper.setProperty("other", 3);
    EXPECT_EQ(renderer.numParameters(), 3);
    EXPECT_EQ(renderer.parameterValue(samples), QVariant(4));

    PropertyView view(&wrapper);
    view.show();
    QSignalSpy announced(&view, &PropertyView::propertyChanged);
    // Index 1 is samples, since the parameter without a value takes no row.
    auto *spin = qobject_cast<QSpinBox *>(editorAt(view, 1));
    ASSERT_NE(spin, nullptr);
    spin->setFocus();
    QTest::keyClick(spin, Qt::Key_Up);
    // The complete path: the key press changes the spin box, the bridge sets the wrapper's
    // property, and the wrapper passes 5 on to the renderer.
    EXPECT_EQ(renderer.parameterValue(samples), QVariant(5));
    EXPECT_EQ(announced.count(), 1);

    // The picture is taken once the window is on screen. ZELUI_TEST_OUTPUT must be a string
    // literal defined by the build, because it is joined to the file name at compile time.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    ASSERT_TRUE(view.grab().save(QStringLiteral(ZELUI_TEST_OUTPUT "/zel-property-view.png")));
}
