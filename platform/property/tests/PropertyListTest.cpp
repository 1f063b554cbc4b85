/*
 * Tests how property lists chain and how properties reach an object's getters and setters. Base
 * and Derived each build one list on first use, Derived linking its own to Base's, and the first
 * test reads and writes a Derived object by name and by index. The second test builds its lists on
 * the stack and gives the indices by hand.
 */
#include "PropertyList.h"

#include <gtest/gtest.h>

using namespace Oberline::PropertyUI;

namespace {

class Base : public Properties
{
public:
    int size() const { return m_size; }
    void setSize(const int &size) { m_size = size; }
    PropertyList *propertyList() const override
    {
        // Built once and shared by every Base object, so it is given member function pointers, not
        // values. m_size gets its 3 from its own initialiser, separately from the default stated
        // here.
        static PropertyList *const list = [] {
            PropertyList *l = new PropertyList;
            l->add(makeProperty<int, Base>("size", "Size", kPropertyTypeInteger, &Base::size, &Base::setSize))
                .withRange(0, 10)
                .withDefaultValue(3);
            return l;
        }();
        return list;
    }

private:
    int m_size = 3;
};

class Derived : public Base
{
public:
    enum Mode
    {
        First = 1,
        Second = 2
    };
    Mode mode() const { return m_mode; }
    void setMode(Mode mode) { m_mode = mode; }
    QString label() const { return m_label; }
    void setLabel(const QString &label) { m_label = label; }
    PropertyList *propertyList() const override
    {
        // this is captured only for the Base::propertyList() call, made while the list is built
        // for the first object asked.
        static PropertyList *const list = [this] {
            PropertyList *l = new PropertyList;
            // The qualified name skips virtual dispatch: a plain propertyList() would enter this
            // function again while its static is still being initialised.
            l->setNextPropertyList(Base::propertyList());
            l->add(makeEnumProperty<Mode, Derived>("mode", "Mode", &Derived::mode, &Derived::setMode))
                .withEnumeration({"First", 1, "Second", 2});
            l->add(makeProperty<QString, Derived>("label", "Label", kPropertyTypeString, &Derived::label,
                                                  &Derived::setLabel));
            return l;
        }();
        return list;
    }

private:
    Mode m_mode = First;
    QString m_label;
};

} // namespace

TEST(PropertyListTest, ChainedListsBindGettersAndSetters)
{
    Derived d;
    PropertyList *list = d.propertyList();
    ASSERT_EQ(list->count(), 3);
    // The class's own properties first, then its base's.
    EXPECT_EQ(list->propertyIndex("mode"), 0);
    EXPECT_EQ(list->propertyIndex("label"), 1);
    EXPECT_EQ(list->propertyIndex("size"), 2);
    EXPECT_EQ(list->propertyIndex("missing"), -1);
    EXPECT_EQ(list->at(0)->type(), kPropertyTypeEnumeration);
    // Two entries, each a name and a value in one flat list, make four.
    EXPECT_EQ(list->at(0)->enumeration().size(), 4);
    EXPECT_EQ(list->at(2)->maximum().toInt(), 10);
    EXPECT_EQ(list->at(2)->defaultValue().toInt(), 3);

    d.setProperty(QStringLiteral("mode"), 2);
    EXPECT_EQ(d.mode(), Derived::Second);
    EXPECT_EQ(d.property(QStringLiteral("mode")).toInt(), 2);
    // Index 2 is past Derived's own two properties, so it reaches size in Base's list.
    d.setProperty(2, 7);
    EXPECT_EQ(d.size(), 7);
    d.setProperty(QStringLiteral("label"), QStringLiteral("hello"));
    EXPECT_EQ(d.property(1).toString(), "hello");
    // Unknown names and indices read as nothing and write nothing.
    EXPECT_FALSE(d.property(QStringLiteral("missing")).isValid());
    d.setProperty(42, 1);
    EXPECT_EQ(d.propertyFlags(42), PropertyFlags(PropertyHidden));
    EXPECT_EQ(d.propertyFlags(0), PropertyFlags(NoPropertyFlags));
}

TEST(PropertyListTest, FixedIndicesFollowTheBase)
{
    // A class that numbers its own properties after the base's single one.
    PropertyList base;
    // Declared before list, so it outlives the list that points to it.
    base.add(new Property("size", "Size", kPropertyTypeInteger));
    PropertyList list;
    list.setNextPropertyList(&base);
    // Fixed indices count across the whole chain: size keeps index 0 and the class's own start at
    // 1, whereas the lists built with add above put their own properties first.
    list.addProperty(1, new Property("count", "Count", kPropertyTypeInteger, 0, 100, 10));
    list.addProperty(2, new Property("flag", "Flag", kPropertyTypeBoolean));
    EXPECT_EQ(list.propertyIndex("size"), 0);
    EXPECT_EQ(list.propertyIndex("count"), 1);
    EXPECT_EQ(list.propertyIndex("flag"), 2);
    EXPECT_EQ(list.at(1)->maximum().toInt(), 100);
    EXPECT_EQ(list.at(0)->internalName(), "size");
    EXPECT_EQ(list.count(), 3);
    // Replacing an index frees the old entry.
    list.addProperty(2, new Property("other", "Other", kPropertyTypeBoolean));
    // Index 2 now belongs to "other", so the name "flag" is gone while the count stays at 3.
    EXPECT_EQ(list.propertyIndex("flag"), -1);
    EXPECT_EQ(list.count(), 3);
}
