/*
 * Drives property panels through their real Qt widgets and checks both what they show and what
 * they report back. A test builds a list of properties and a recording delegate, hands both to a
 * panel, then moves sliders, types keys, toggles check boxes or emits signals on the widgets it
 * finds inside. Values flow from the delegate into the editors when the panel is built or
 * refreshed, and user edits flow back as recorded entries that the tests compare. The panel works
 * on properties and a delegate owned by the test, so it is destroyed before either of them.
 */
#include "ui/slx/CollapsingLayout.h"

#include <ImageFormatDesc.h>
#include <Property.h>
#include <PropertyEditorDelegate.h>
#include <PropertyEditorPanel.h>
#include <TexturePropertyEditor.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QDropEvent>
#include <QGenericMatrix>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

using namespace Oberline::PropertyUI;

// Keeps values by internal name and records every edit.
struct Recorder : IPropertyEditorDelegate
{
    struct Edit
    {
        QString name;
        QVariant value;
        // The change flags as a plain int: in the drag test, 0 marks an edit that stands alone or
        // starts a drag and 1 an edit that continues one.
        int flags;
    };
    QHash<QString, QVariant> values;
    QVector<Edit> edits;
    int reads = 0;

    // Storing the value as well as logging it keeps a later refresh consistent: the panel reads
    // back what was just edited instead of the old value.
    void setValue(Property *property, const QVariant &value, ChangeFlags flags) override
    {
        values[property->internalName()] = value;
        edits.append({property->internalName(), value, flags});
    }
    QVariant value(Property *property) override
    {
        ++reads;
        // A name without an entry gives an invalid QVariant, so properties such as the separator
        // and the texture can be left out of `values`.
        return values.value(property->internalName());
    }
};

// A panel over eleven properties: group A holding x, group B holding y and a nested group C
// holding z, then a separator and a texture row outside any group. The nesting is what lets the
// tests tell folding an outer group from folding an inner one.
struct Fixture
{
    QVector<Property *> properties;
    Recorder delegate;
    std::unique_ptr<PropertyEditorPanel> panel;

    // Appends a property without a range and returns it so that a hint can be chained on. The list
    // keeps the pointer, and the destructor deletes it.
    Property *add(const char *name, const char *label, const char *type)
    {
        auto *property = new Property(QLatin1String(name), QLatin1String(label), QLatin1String(type));
        properties << property;
        return property;
    }

    Fixture()
    {
        add("a", "Group A", kPropertyTypeBeginGroup);
        // Built directly rather than through add() because it needs a range. The limits 0 to 5
        // determine the slider positions checked later.
        properties << (new Property(QStringLiteral("x"), QStringLiteral("X"), QLatin1String(kPropertyTypeFloat), 0.0,
                                    5.0, QVariant()));
        add("a_end", "", kPropertyTypeEndGroup);
        add("b", "Group B", kPropertyTypeBeginGroup);
        add("y", "Y", kPropertyTypeBoolean)->setHint(QLatin1String(kPropertyHintBoolHideLabel), true);
        add("c", "Group C", kPropertyTypeBeginGroup);
        add("z", "Z", kPropertyTypeString);
        add("c_end", "", kPropertyTypeEndGroup);
        add("b_end", "", kPropertyTypeEndGroup);
        add("sep", "Separator", kPropertyTypeSeparator);
        add("t", "Texture", kPropertyTypeTexture);
        // The values must be in place before the panel is constructed, since the tests expect the
        // editors to show them without a refresh. 2.5 is exact in a float, so it can be compared
        // as a double.
        delegate.values[QStringLiteral("x")] = 2.5f;
        delegate.values[QStringLiteral("y")] = true;
        delegate.values[QStringLiteral("z")] = QStringLiteral("hello");
        panel = std::make_unique<PropertyEditorPanel>(properties, &delegate, nullptr);
        panel->resize(300, 400);
    }
    ~Fixture()
    {
        // The panel goes first because it was built on these Property pointers. Left to member
        // destruction, it would die after the properties, since the destructor body runs before
        // members are destroyed.
        panel.reset();
        qDeleteAll(properties);
    }

    // Finds the widget that represents a property: the head for a group, the editor for anything
    // else. An unknown name gives null.
    QWidget *row(const char *name) const
    {
        for (Property *property : properties)
            if (property->internalName() == QLatin1String(name))
                return panel->groupRow(property) ? panel->groupRow(property) : panel->editor(property);
        return nullptr;
    }
    Property *property(const char *name) const
    {
        for (Property *p : properties)
            if (p->internalName() == QLatin1String(name))
                return p;
        return nullptr;
    }
};

// Covers the panel's structure in three steps: the layout's order, visibility under nested
// folding, and the height the collapsing layout computes. The panel is shown first because the
// last step compares real geometry.
TEST(PropertyPanelTest, RowsAreThePanelsChildrenAndGroupsFoldAway)
{
    Fixture f;
    f.panel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.panel.get()));

    // Every row is a widget of the panel's own layout, in property order.
    QStringList order;
    // Layout items without a widget, such as spacers, are skipped. The group marks are recognised
    // by whether a dynamic property is set at all, not by its value.
    for (int i = 0; i < f.panel->layout()->count(); ++i)
        if (QWidget *widget = f.panel->layout()->itemAt(i)->widget()) {
            EXPECT_EQ(widget->parentWidget(), f.panel.get());
            order << (widget->property("beginGroup").isValid() ? QStringLiteral("begin")
                      : widget->property("endGroup").isValid() ? QStringLiteral("end")
                                                               : QStringLiteral("row"));
        }
    EXPECT_EQ(order, (QStringList{"begin", "row", "end", "begin", "row", "begin", "row", "end", "end", "row", "row"}));
    auto *b = qobject_cast<QCheckBox *>(f.row("b"));
    auto *c = qobject_cast<QCheckBox *>(f.row("c"));
    ASSERT_TRUE(b && c);
    EXPECT_EQ(b->text(), QStringLiteral("Group B"));
    EXPECT_TRUE(b->isChecked());

    // Editors in row order; by type.
    QVector<PropertyEditor *> all, textures;
    f.panel->getEditors(all);
    f.panel->getEditors(textures, QLatin1String(kPropertyTypeTexture));
    // Four editors for eleven properties: group heads, group ends and the separator contribute
    // none.
    ASSERT_EQ(all.size(), 4);
    QStringList names;
    for (PropertyEditor *editor : all)
        names << editor->property()->internalName();
    EXPECT_EQ(names, (QStringList{"x", "y", "z", "t"}));
    ASSERT_EQ(textures.size(), 1);
    EXPECT_NE(dynamic_cast<TexturePropertyEditor *>(textures[0]), nullptr);
    // For y the editor's widget is the very widget the panel returns as its row, which is why the
    // check box can be reached through row() elsewhere.
    EXPECT_EQ(all[1]->widget(nullptr), f.row("y"));
    EXPECT_EQ(all[1]->value(), QVariant(true));

    struct Case
    {
        bool b, c;
        bool y, cHead, z, separator;
    };
    // Expected visibility for the four combinations of the two heads. In the third, C is still
    // checked but B is folded, so z and even C's head are hidden: a row shows when every group
    // around it is open.
    const Case cases[] = {
        {true, true, true, true, true, true},
        {true, false, true, true, false, true},
        {false, true, false, false, false, true},
        {false, false, false, false, false, true},
    };
    for (const Case &k : cases) {
        // The inner head is toggled before the outer one, so going from the third case to the
        // fourth changes C while B is folded. That must not bring z back into view.
        c->setChecked(k.c);
        b->setChecked(k.b);
        // isVisibleTo() asks whether the widget would show if the panel did, so the result depends
        // on folding rather than on the state of the window.
        EXPECT_EQ(f.row("y")->isVisibleTo(f.panel.get()), k.y) << k.b << k.c;
        EXPECT_EQ(c->isVisibleTo(f.panel.get()), k.cHead) << k.b << k.c;
        EXPECT_EQ(f.row("z")->isVisibleTo(f.panel.get()), k.z) << k.b << k.c;
        EXPECT_TRUE(f.row("t")->isVisibleTo(f.panel.get()));
    }

    // The collapsing layout measures the panel as a body: a folded group
    // counts with its head only.
    b->setChecked(true);
    c->setChecked(true);
    QCoreApplication::processEvents();
    QList<QWidget *> widgets;
    for (QObject *child : f.panel->children())
        if (child->isWidgetType())
            widgets << static_cast<QWidget *>(child);
    using Layout = Hueloom::UI::CollapsingLayout<QWidget, PropertyEditorPanel>;
    const int open = Layout::measureWidgets(widgets).height();
    b->setChecked(false);
    // Hiding rows only schedules a new layout. Activating it now moves the remaining rows up
    // before they are measured; otherwise the old positions could be read.
    f.panel->layout()->activate();
    QCoreApplication::processEvents();
    const int folded = Layout::measureWidgets(widgets).height();
    EXPECT_LT(folded, open);
    // Up to the texture row, which stays counted below the folded group.
    QWidget *t = f.row("t");
    // The texture editor may sit inside a container row. Its geometry must be in the panel's
    // coordinates to be compared with the first widget's, hence the step up to the direct child.
    if (t->parentWidget() != f.panel.get())
        t = t->parentWidget();
    // QRect::bottom() is the last row of pixels inside the rectangle, so one is added to get a
    // height: a row at y 100 that is 20 high has bottom 119 and ends at 120.
    EXPECT_EQ(folded, t->geometry().bottom() + 1 - widgets.first()->y());
    // Writes a picture into the working directory. The result of save() is not checked, so an
    // unwritable directory does not fail the test.
    f.panel->grab().save(QStringLiteral("slxui-property-panel.png"));
}

TEST(PropertyPanelTest, EditsCarryTheirFlagsAndShowingValuesReportsNothing)
{
    Fixture f;
    auto *x = f.panel->editor(f.property("x"));
    ASSERT_NE(x, nullptr);
    auto *spin = x->findChild<QDoubleSpinBox *>();
    auto *slider = x->findChild<QSlider *>();
    ASSERT_TRUE(spin && slider);
    EXPECT_DOUBLE_EQ(spin->value(), 2.5);
    // The slider counts in thousandths of the range: 2.5 of 0 to 5 is one half, so 500.
    EXPECT_EQ(slider->value(), 500);
    EXPECT_TRUE(f.delegate.edits.isEmpty());

    // A drag: one edit, then edits that continue it; a typed value stands alone.
    slider->setSliderDown(true);
    // With the slider held down, each setValue() acts as one step of a drag. Positions 600, 700
    // and 800 stand for 3.0, 3.5 and 4.0, which is why the third edit is expected to carry 4.0.
    slider->setValue(600);
    slider->setValue(700);
    slider->setValue(800);
    slider->setSliderDown(false);
    spin->setValue(1.0);
    // Three drag steps and one typed value. A count above four would mean that the slider and the
    // number field, which follow each other, also reported those mutual updates as edits.
    ASSERT_EQ(f.delegate.edits.size(), 4);
    const int flags[] = {0, 1, 1, 0};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(f.delegate.edits[i].flags, flags[i]) << i;
    EXPECT_FLOAT_EQ(f.delegate.edits[2].value.toFloat(), 4.0f);
    EXPECT_FLOAT_EQ(f.delegate.edits[3].value.toFloat(), 1.0f);

    // Values shown from the delegate are no edits; hints follow updateProperty.
    f.delegate.edits.clear();
    // Changed behind the panel's back, directly in the delegate, so the widgets can learn of it
    // only through updateUI().
    f.delegate.values[QStringLiteral("x")] = 3.0f;
    f.delegate.values[QStringLiteral("y")] = false;
    f.panel->updateUI();
    EXPECT_DOUBLE_EQ(spin->value(), 3.0);
    EXPECT_FALSE(qobject_cast<QCheckBox *>(f.row("y"))->isChecked());
    EXPECT_TRUE(f.delegate.edits.isEmpty());
    f.property("x")->setHint(QLatin1String(kPropertyHintEnabled), false);
    f.panel->updateProperty(f.property("x"));
    EXPECT_FALSE(x->isEnabled());
}

// An owner that shows every edit back at once, as the light editor does:
// what is typed into a number field stays as typed, digit by digit, so a
// fraction can be typed.
TEST(PropertyPanelTest, ANumberTypedIntoAFieldThatShowsEachEditBackStaysAsTyped)
{
    struct Echo : Recorder
    {
        PropertyEditorPanel *panel = nullptr;
        // Refreshes the panel from inside its own edit notification, so updateUI() runs while the
        // field is still handling a key. After "2." the stored value is 2, and rewriting the field
        // from it would lose the decimal point and spoil the "5" that follows.
        void setValue(Property *property, const QVariant &value, ChangeFlags flags) override
        {
            Recorder::setValue(property, float(value.toDouble()), flags);
            panel->updateUI();
        }
    };
    Property intensity(QStringLiteral("x"), QStringLiteral("X"), QLatin1String(kPropertyTypeFloat), 0.0, 5.0,
                       QVariant());
    Echo echo;
    echo.values[QStringLiteral("x")] = 1.0f;
    PropertyEditorPanel panel({&intensity}, &echo, nullptr);
    // The panel needs the delegate at construction, so the link back can only be set afterwards.
    // No edit may arrive before this line, as setValue() uses the pointer unchecked.
    echo.panel = &panel;
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    auto *spin = panel.editor(&intensity)->findChild<QDoubleSpinBox *>();
    ASSERT_NE(spin, nullptr);
    panel.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
    spin->setFocus();
    // A widget has focus only in an active window, so both are awaited. The case under test is a
    // refresh that reaches the field while it holds the keyboard.
    ASSERT_TRUE(QTest::qWaitFor([&] { return spin->hasFocus(); }));
    // Selecting the text makes the first key replace the old "1" value instead of being inserted
    // into it.
    spin->selectAll();
    QTest::keyClicks(spin, QStringLiteral("2.5"));
    QTest::keyClick(spin, Qt::Key_Return);
    EXPECT_FLOAT_EQ(echo.values.value(QStringLiteral("x")).toFloat(), 2.5f);
    EXPECT_DOUBLE_EQ(spin->value(), 2.5);
    EXPECT_EQ(panel.editor(&intensity)->findChild<QSlider *>()->value(), 500);
    // Shown from outside while the field has the keys, a new value replaces
    // the text.
    echo.values[QStringLiteral("x")] = 4.0f;
    // Here the refresh does not stem from typing, so keeping the typed text would be wrong: the
    // field has focus but must still move from 2.5 to 4.0.
    panel.updateUI();
    EXPECT_DOUBLE_EQ(spin->value(), 4.0);
}

TEST(PropertyPanelTest, TextureEditorsOfferChoicesAndHandOnDroppedFiles)
{
    Fixture f;
    QVector<PropertyEditor *> textures;
    f.panel->getEditors(textures, QLatin1String(kPropertyTypeTexture));
    auto *editor = dynamic_cast<TexturePropertyEditor *>(textures.value(0));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->texturesCount(), 0);
    TextureChoice wood, stone;
    wood.fileName = QStringLiteral("wood.png");
    stone.fileName = QStringLiteral("stone.png");
    editor->setTextures({wood, stone});
    EXPECT_EQ(editor->texturesCount(), 2);
    editor->setValue(QStringLiteral("stone.png"));
    auto *combo = qobject_cast<QComboBox *>(editor->widget(nullptr));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentIndex(), 1);
    // QComboBox emits activated() for a user's choice, not for setCurrentIndex(), so it is emitted
    // by hand. The current index is still 1 at this point, so the expected "wood.png" has to come
    // from the index the signal carries.
    emit combo->activated(0);
    // One edit in total also shows that filling the list and calling setValue() were not reported
    // as edits.
    ASSERT_EQ(f.delegate.edits.size(), 1);
    EXPECT_EQ(f.delegate.edits[0].value.toString(), QStringLiteral("wood.png"));

    QSignalSpy dropped(editor, &TexturePropertyEditor::droppedUrls);
    QMimeData data;
    // One local file and one web address, so that the accepted drop can show the filter between
    // them. The events keep a pointer to this data, which must outlive them.
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.png")), QUrl(QStringLiteral("https://x/b.png"))});
    // Straight to the editor's filter of its widget's events: the drag
    // manager delivers drops only to the target of a real drag.
    QObject *filter = editor;
    QDropEvent refused(QPointF(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Until drops are enabled the filter returns false, leaving the event to the combo box, and
    // emits nothing.
    EXPECT_FALSE(filter->eventFilter(combo, &refused));
    EXPECT_EQ(dropped.count(), 0);
    editor->setAcceptUrlsDrops(true);
    EXPECT_TRUE(combo->acceptDrops());
    QDropEvent drop(QPointF(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    EXPECT_TRUE(filter->eventFilter(combo, &drop));
    ASSERT_EQ(dropped.count(), 1);
    // First emission, first argument: a list of local paths. The https entry has been dropped from
    // it.
    EXPECT_EQ(dropped.at(0).at(0).toStringList(), QStringList{"/tmp/a.png"});
}

TEST(PropertyPanelTest, TransformsAndImageFormatsConvert)
{
    QMatrix3x3 matrix;
    // The arguments are two offsets, an angle in degrees, two scales and the matrix to fill. With
    // no offset or rotation, the scales 2 and 3 land on the diagonal.
    Transform2DPropertyEditor::XfrmToMatrix(0, 0, 0, 2, 3, matrix);
    const float scale[] = {2, 0, 0, 0, 3, 0, 0, 0, 1};
    EXPECT_EQ(matrix, QMatrix3x3(scale));
    Transform2DPropertyEditor::XfrmToMatrix(5, 6, 90, 1, 1, matrix);
    // At 90 degrees the sine terms become -1 and 1. They are compared with a tolerance because the
    // angle goes through floating-point trigonometry; the offsets 5 and 6 sit in the last column.
    EXPECT_NEAR(matrix(0, 1), -1.0f, 1e-6);
    EXPECT_NEAR(matrix(1, 0), 1.0f, 1e-6);
    EXPECT_FLOAT_EQ(matrix(0, 2), 5.0f);
    EXPECT_FLOAT_EQ(matrix(1, 2), 6.0f);

    qRegisterMetaType<ImageFormatDesc>("Oberline::PropertyUI::ImageFormatDesc");
    // Looking the type up by its qualified name must lead to the same id as the compile-time
    // lookup, so code that knows just the string reaches the same type.
    EXPECT_EQ(QMetaType::type("Oberline::PropertyUI::ImageFormatDesc"), qMetaTypeId<ImageFormatDesc>());
}

// An effect definition's parameters as its file types them: values read as
// a person would type them, a matrix as its rows, the group marks and the
// renderer's own inputs as no row of their own.
TEST(PropertyPanelTest, EffectParametersShowAsTheyAreTyped)
{
    QVector<Property *> properties;
    const auto add = [&](const char *name, const char *label, const char *type) {
        // All of these get the range 0 to 1, whatever their type. Later checks address the
        // properties by index, so inserting one in the middle shifts those numbers.
        properties << new Property(QLatin1String(name), QLatin1String(label), QLatin1String(type), 0.0, 1.0,
                                   QVariant());
        return properties.last();
    };
    add("isEnabled", "Enabled", kPropertyTypeBoolean)->setHint(QLatin1String(kPropertyHintFullWidth), true);
    add("uOpacity", "Opacity", "percent");
    add("uBias", "Bias", "float");
    add("group", "Gradient", "begin_group");
    add("uXfrm", "Transform", "transform2D");
    add("group_end", "", "end_group");
    add("uInput", "", "pass");
    add("fit", "Fit to Image", "action");
    Recorder delegate;
    delegate.values[QStringLiteral("uOpacity")] = 0.6f;
    delegate.values[QStringLiteral("uBias")] = 0.6f;
    const float rows[] = {1, 0, 0.25f, 0, 2, 0, 0, 0, 1};
    delegate.values[QStringLiteral("uXfrm")] = QVariant::fromValue(QMatrix3x3(rows));
    {
        PropertyEditorPanel panel(properties, &delegate, nullptr);
        panel.resize(320, 400);
        panel.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));

        // A switch standing alone carries its own label.
        auto *enabled = qobject_cast<QCheckBox *>(panel.editor(properties[0]));
        ASSERT_TRUE(enabled);
        EXPECT_EQ(enabled->text(), QStringLiteral("Enabled"));

        // No raw text field anywhere: each value has its own kind of field.
        for (QLineEdit *edit : panel.findChildren<QLineEdit *>()) {
            // A spin box contains a QLineEdit of its own, so a line edit is accepted when its
            // parent is a spin box and counts as a raw text field otherwise.
            if (!qobject_cast<QAbstractSpinBox *>(edit->parentWidget())) {
                ADD_FAILURE() << "a raw field showing " << edit->text().toStdString();
            }
            // Catches unrounded floats: 0.6f widened to a double is about 0.60000002, which
            // contains "0000", while the expected "0.600" does not.
            EXPECT_FALSE(edit->text().contains(QStringLiteral("0000"))) << edit->text().toStdString();
        }
        auto *opacity = panel.editor(properties[1])->findChild<QDoubleSpinBox *>();
        ASSERT_TRUE(opacity);
        EXPECT_EQ(opacity->text(), QStringLiteral("60.0 %"));
        auto *bias = panel.editor(properties[2])->findChild<QDoubleSpinBox *>();
        ASSERT_TRUE(bias);
        EXPECT_EQ(bias->text(), QStringLiteral("0.600"));

        // The matrix in three rows of three.
        QWidget *matrix = panel.editor(properties[4]);
        ASSERT_TRUE(matrix);
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column) {
                // Entries are named by row and column, and the source array is row by row: "m02"
                // is index 0 * 3 + 2, the 0.25, and "m11" is index 4, the 2.
                auto *entry = matrix->findChild<QDoubleSpinBox *>(QStringLiteral("m%1%2").arg(row).arg(column));
                ASSERT_TRUE(entry) << row << column;
                EXPECT_DOUBLE_EQ(entry->value(), double(rows[row * 3 + column]));
                auto *first = matrix->findChild<QDoubleSpinBox *>(QStringLiteral("m%1%2").arg(row).arg(0));
                // Equal y within a row and a larger y than the entry above prove the
                // three-by-three arrangement without fixing any pixel sizes.
                EXPECT_EQ(entry->y(), first->y()) << "one row";
                if (row > 0) {
                    EXPECT_GT(
                        entry->y(),
                        matrix->findChild<QDoubleSpinBox *>(QStringLiteral("m%1%2").arg(row - 1).arg(column))->y());
                }
            }
        EXPECT_EQ(matrix->findChild<QDoubleSpinBox *>(QStringLiteral("m02"))->text(), QStringLiteral("0.250"));

        // Edits give values of the parameter's own type.
        opacity->setValue(25.0);
        ASSERT_FALSE(delegate.edits.isEmpty());
        EXPECT_FLOAT_EQ(delegate.edits.last().value.toFloat(), 0.25f);
        auto *entry = matrix->findChild<QDoubleSpinBox *>(QStringLiteral("m11"));
        entry->setValue(3.0);
        // setValue() does not emit editingFinished(), which normally follows Return or loss of
        // focus, so it is emitted by hand. The edit carries the whole matrix under the property's
        // name, not the single entry.
        emit entry->editingFinished();
        EXPECT_EQ(delegate.edits.last().name, QStringLiteral("uXfrm"));
        EXPECT_FLOAT_EQ(delegate.edits.last().value.value<QMatrix3x3>()(1, 1), 3.0f);

        // The group's end and the pass have no row: no label without a name,
        // no field; the action is a button that runs it.
        EXPECT_FALSE(panel.editor(properties[6]));
        for (QLabel *label : panel.findChildren<QLabel *>())
            EXPECT_FALSE(label->text().isEmpty() && label->isVisible()) << "an unlabelled row";
        auto *fit = qobject_cast<QPushButton *>(panel.editor(properties[7]));
        ASSERT_TRUE(fit);
        EXPECT_EQ(fit->text(), QStringLiteral("Fit to Image"));
        fit->click();
        // A click travels the same path as a value edit: the delegate's setValue() is called with
        // the action's name.
        EXPECT_EQ(delegate.edits.last().name, QStringLiteral("fit"));
        // The group head folds its rows away, as a group does.
        auto *head = qobject_cast<QCheckBox *>(panel.groupRow(properties[3]));
        ASSERT_TRUE(head);
        head->setChecked(false);
        EXPECT_FALSE(matrix->isVisible());
        // The button comes after the group's end mark, so folding the group must leave it alone.
        EXPECT_TRUE(fit->isVisible());
        panel.grab().save(QStringLiteral("slxui-effect-parameters.png"));
    }
    qDeleteAll(properties);
}

// The image format's quality box is labelled.
TEST(PropertyPanelTest, TheImageFormatsQualityHasALabel)
{
    QVector<Property *> properties{
        new Property(QStringLiteral("imageFormat"), QStringLiteral("Format"), QLatin1String(kPropertyTypeImageFormat))};
    Recorder delegate;
    // The format and its quality travel as one value, and the quality box has to pick its 50 out
    // of it.
    delegate.values[QStringLiteral("imageFormat")] = QVariant::fromValue(ImageFormatDesc{QStringLiteral("png"), 50});
    {
        PropertyEditorPanel panel(properties, &delegate, nullptr);
        auto *quality = panel.findChild<QSpinBox *>(QStringLiteral("quality"));
        ASSERT_TRUE(quality);
        EXPECT_EQ(quality->value(), 50);
        QLabel *label = nullptr;
        for (QLabel *candidate : panel.findChildren<QLabel *>())
            if (candidate->buddy() == quality)
                label = candidate;
        ASSERT_TRUE(label) << "the quality box has no label";
        EXPECT_EQ(label->text(), QStringLiteral("Quality"));
    }
    qDeleteAll(properties);
}

} // namespace
