/*
 * Shared ground for the variation tests: a listener that records progress, and a fixture that
 * builds items over folders of texts, parses rules and turns variations into comparable strings.
 * The usual path is textFolder(), then namedItem() on its handle, then combinations() on what an
 * enumeration returned. CanvasFixture supplies the document, sheet and project folder these
 * helpers work on.
 */
#pragma once

#include "CanvasTestSupport.h"

#include "base/IProgressListener.h"
#include "model/base/Text.h"
#include "model/vars/ConditionParser.h"
#include "model/vars/VariationRuleSet.h"

#include <memory>

namespace VarsTest {

using namespace CanvasTest;

class CountingListener : public IProgressListener
{
public:
    // Stays false while cancelAfter is negative; 0 cancels before any progress, and otherwise the
    // sum of the advanced steps decides.
    bool isCancelled() override { return cancelAfter >= 0 && advanced >= cancelAfter; }
    void setMaximum(int value) override { maximum = value; }
    void setModal(bool) override { }
    void setCancellable(bool) override { }
    void setProgress(int, int) override { }
    void advance(int step) override { advanced += step; }

    int maximum = -1;
    int advanced = 0;
    int cancelAfter = -1;
};

// Items over folders of text resources: a text's plain text is the
// property the rules read.
class RulesFixture : public CanvasFixture
{
protected:
    // A folder below the project with one text resource per (name, text).
    ResourceHandle textFolder(const QString &name, const QList<QPair<QString, QString>> &entries)
    {
        const ResourceSP folder = addChild(projectFolder, name, ResourceType_Directory);
        // The order of the entries matters: tests address them by index, the first being 0.
        for (const auto &entry : entries) {
            auto *text = new Text();
            text->setText(entry.second);
            addChild(folder, entry.first, ResourceType_Text, text);
        }
        return ResourceHandle(folder);
    }

    BoxItemSP namedItem(const QString &name, const ResourceHandle &source)
    {
        BoxItemSP item(new BoxItem(document.data(), QRectF(0, 0, 10, 10), ResourceFilter(ResourceType_Text, true)));
        item->setName(name);
        item->insertToParent(sheet.data(), -1, false);
        item->setBrookhold(source);
        // Gives the new item its state in the working variation, which show() dereferences
        // unchecked; the item has to be on the sheet by then.
        sheet->workingVariation()->addMissingObjects();
        return item;
    }

    // Makes the item show the resource named `entry` of its folder in the
    // working variation.
    void show(const BoxItemSP &item, const QString &entry)
    {
        const BaseItemStateSP state = sheet->workingVariation()->getStateFor<BaseItemState>(item.data(), false);
        // The identifier is the folder's own plus the entry, so "a2" in folder "as" ends in
        // "as/a2". The name is not checked against the folder.
        state->source()->setVariant(ResourceHandle(item->brookhold().stringIdentifier() + QLatin1Char('/') + entry));
    }

    static std::unique_ptr<Vars::VariationRuleSet> rules(const QString &text)
    {
        // The caller owns the result and must keep it alive while a document points to it.
        return std::unique_ptr<Vars::VariationRuleSet>(Vars::ConditionParser::parse(text));
    }

    // The last path component of the resource the item shows in the variation.
    static QString shown(const VariationSP &variation, BaseItem *item)
    {
        const BaseItemStateSP state = variation->getStateFor<BaseItemState>(item, false);
        if (!state)
            return QStringLiteral("<no state>");
        const QString id = state->source()->variant(false).stringIdentifier();
        // Placeholders keep one column per item, so a missing state or resource shows up in the
        // row instead of shifting it.
        return id.isEmpty() ? QStringLiteral("<none>") : id.section(QLatin1Char('/'), -1);
    }

    template <typename Container>
    static QStringList combinations(const Container &list, const QList<BaseItem *> &items)
    {
        // Rows follow the container's order and columns that of items. For a QSet the caller has
        // to sort the rows before comparing.
        QStringList out;
        for (const VariationSP &variation : list) {
            QStringList row;
            for (BaseItem *item : items)
                row << shown(variation, item);
            out << row.join(QLatin1Char(','));
        }
        return out;
    }
};

} // namespace VarsTest
