#include "model/base/Table.h"
#include "model/base/Text.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using namespace Hueloom;

TEST(TableTest, SetRowAndSetCellGrowTheTable)
{
    {
        const TableSP table(new Table());
        table->setRow(3, {"a", "b"});
        EXPECT_EQ(table->rowCount(), 4);
        EXPECT_EQ(table->row(0), QStringList());
        EXPECT_EQ(table->row(3), (QStringList{"a", "b"}));
        EXPECT_EQ(table->columnNames(), (QStringList{"Column 1", "Column 2"}));
        table->setRow(-1, {"x"});
        EXPECT_EQ(table->rowCount(), 4);
    }
    {
        const TableSP table(new Table());
        QStringList order;
        QObject::connect(table.data(), &Table::columnNamesChanged, [&] { order << "names"; });
        QObject::connect(table.data(), &Table::rowsChanged, [&] { order << "rows"; });
        table->setCell(0, 2, QStringLiteral("x"));
        EXPECT_EQ(table->row(0), (QStringList{"", "", "x"}));
        EXPECT_EQ(table->maxColumnsInUse(), 3);
        EXPECT_EQ(table->columnNames(), (QStringList{"Column 1", "Column 2", "Column 3"}));
        EXPECT_EQ(order, (QStringList{"names", "rows"}));

        order.clear();
        table->setCell(0, 1, QStringLiteral("y")); // inside the row: no new names
        EXPECT_EQ(table->cell(0, 1), QStringLiteral("y"));
        EXPECT_EQ(order, QStringList{"rows"});
        table->setCell(-1, 0, QStringLiteral("z"));
        EXPECT_EQ(table->rowCount(), 1);
    }
}

TEST(TableTest, ReplacingTheLongestRowLowersTheMaximumButKeepsNames)
{
    const TableSP table(new Table());
    table->setRows({{"a", "b", "c"}, {"d"}});
    table->setColumnNames({"x"});
    EXPECT_EQ(table->columnNames(), (QStringList{"x", "Column 2", "Column 3"}));
    table->setRow(0, {"a", "b"});
    EXPECT_EQ(table->maxColumnsInUse(), 2);
    EXPECT_EQ(table->columnNames().size(), 3);
}

TEST(TableTest, ReadsOutsideGiveEmptyValues)
{
    const TableSP table(new Table());
    table->setRows({{"1", "2"}, {"3", "4"}});
    EXPECT_TRUE(table->cell(5, 5).isEmpty());
    EXPECT_TRUE(table->cell(0, -1).isEmpty());
    EXPECT_EQ(table->columnCount(-1), 0);
    EXPECT_EQ(table->columnCount(1), 2);
    EXPECT_TRUE(table->row(10).isEmpty());
}

TEST(TableTest, ClearEmptiesNamesButOnlyReportsRows)
{
    const TableSP table(new Table());
    table->setRows({{"1", "2"}});
    QSignalSpy rows(table.data(), &Table::rowsChanged);
    QSignalSpy names(table.data(), &Table::columnNamesChanged);
    QSignalSpy modified(table.data(), &Object::assetModified);
    table->clear();
    EXPECT_TRUE(table->columnNames().isEmpty());
    EXPECT_EQ(table->rowCount(), 0);
    EXPECT_EQ(table->maxColumnsInUse(), 0);
    EXPECT_EQ(rows.count(), 1);
    EXPECT_EQ(names.count(), 0);
    EXPECT_EQ(modified.count(), 1);
}

TEST(TableTest, CloneHashAndThumbnail)
{
    const TableSP table(new Table());
    table->setRows({{"a", "b"}, {"c"}});
    table->setColumnNames({"one", "two"});
    const TableSP copy(table->clone(nullptr));
    EXPECT_EQ(copy->columnNames(), table->columnNames());
    EXPECT_EQ(copy->rows(), table->rows());
    EXPECT_EQ(copy->maxColumnsInUse(), 2);

    const Oberline::Base::Hash before = table->hash();
    const QIcon first = table->thumbnail();
    EXPECT_FALSE(first.isNull());
    EXPECT_EQ(table->thumbnail().cacheKey(), first.cacheKey()); // unchanged content: same icon
    table->setCell(1, 0, QStringLiteral("changed"));
    EXPECT_NE(table->hash(), before);
    EXPECT_NE(table->thumbnail().cacheKey(), first.cacheKey());

    const TableSP big(new Table());
    QList<QStringList> rows;
    for (int i = 0; i < 100; ++i)
        rows << QStringList{QString::number(i)};
    big->setRows(rows);
    const QSize size = big->thumbnail().availableSizes().value(0);
    EXPECT_EQ(size, QSize(128, 128));
}

TEST(TextTest, SettingTextDerivesPlainTextAndAnnouncesOnce)
{
    const TextSP text(new Text());
    QSignalSpy changed(text.data(), &Text::textChanged);
    QSignalSpy modified(text.data(), &Object::assetModified);
    text->setText(QStringLiteral("<b>Bold</b> &amp; plain"));
    text->setText(QStringLiteral("<b>Bold</b> &amp; plain"));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(modified.count(), 1);
    EXPECT_EQ(text->plainText(), QStringLiteral("Bold & plain"));
    EXPECT_TRUE(text->isDependentProperty(QStringLiteral("text"), QStringLiteral("plainText")));

    // Writing the plain-text property replaces the rich text.
    text->setProperty("plainText", QStringLiteral("only words"));
    EXPECT_EQ(text->text(), QStringLiteral("only words"));

    const TextSP copy(text->clone(nullptr));
    EXPECT_EQ(copy->text(), text->text());
    EXPECT_EQ(copy->plainText(), text->plainText());
    EXPECT_FALSE(text->thumbnail().isNull());
}
