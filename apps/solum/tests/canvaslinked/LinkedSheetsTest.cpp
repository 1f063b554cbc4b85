/*
 * Checks that a sheet linked to another one through LinkedSheets takes over its colour
 * assignments, variations and item colours, and that later edits on either sheet are repeated on
 * the other. The fixture provides R and D; most tests fill both, call link(), then edit one side
 * and read the other. Items are paired by name, and fellows in a linked items group join the pair.
 * Since a repeated edit comes back as an echo, several tests count signals to see that it ends.
 * Further tests cover cycles, unresolved identifiers, sheets leaving the document, copies and
 * chains of three sheets.
 */
#include "LinkedTestSupport.h"

#include "model/canvas/oblinkedsheets.h"
#include "model/canvas/oboperations.h"

namespace LinkedTest {

// The fixture's sheet is the referenced sheet R; D is derived from it.
class LinkedSheetsTest : public LinkedFixture
{
protected:
    // The base has to run first, as it provides the sheet and the document used here. The
    // identifiers 1 and 2 are fixed because tests name the sheets by number, for example in
    // setReferencedSheetId(1).
    void SetUp() override
    {
        LinkedFixture::SetUp();
        // QSignalSpy stores signal arguments as variants, which needs this pointer type registered
        // under its full name.
        qRegisterMetaType<SheetItem *>("Hueloom::Canvas::SheetItem*");
        sheet->setName(QStringLiteral("R"));
        sheet->setIdentifier(1);
        derived = newSheet();
        derived->setName(QStringLiteral("D"));
        derived->setIdentifier(2);
    }
    // Runs in the reverse order of SetUp: D is released before the base takes down what it was
    // built on.
    void TearDown() override
    {
        derived = nullptr;
        LinkedFixture::TearDown();
    }

    // The first sheet is the one that follows, the second the one it refers to, so link(derived,
    // sheet) makes D follow R. The record has to be prepared before a reference can be set on it.
    // The returned pointer is owned by the following sheet; a test that looks at the record after
    // destroyLinkedSheet must hold its own strong pointer.
    LinkedSheets *link(const SheetItemSP &from, const SheetItemSP &to)
    {
        from->prepareLinkedSheet();
        from->linkedSheet()->setReferencedSheet(to.data());
        return from->linkedSheetPtr();
    }

    // Name and identifier are set before the assignment is added, so a linked sheet that reacts to
    // the addition already sees both.
    ColorAssignmentSP addAssignment(const SheetItemSP &onSheet, const QString &name, int id)
    {
        const ColorAssignmentSP assignment(new ColorAssignment());
        assignment->setName(name);
        assignment->setIdentifier(id);
        onSheet->addColorAssignmentUnconstrained(assignment.data(), -1, true);
        return assignment;
    }

    static QStringList names(const QList<ColorAssignmentSP> &list)
    {
        QStringList result;
        for (const ColorAssignmentSP &entry : list)
            result << entry->name();
        return result;
    }
    static QStringList names(const QList<VariationSP> &list)
    {
        QStringList result;
        for (const VariationSP &entry : list)
            result << entry->name();
        return result;
    }
    // Works for any list whose entries point to something with an identifier(). Entries are
    // dereferenced unchecked, so the list must not hold null. The order is kept, which makes
    // comparing two results a check of the order too.
    template <typename T>
    static QList<int> ids(const QList<T> &list)
    {
        QList<int> result;
        for (const T &entry : list)
            result << entry->identifier();
        return result;
    }

    // The sheet called D, the following side in most of the tests.
    SheetItemSP derived;
};

TEST_F(LinkedSheetsTest, ReferencesThatWouldCloseACycleAreRefused)
{
    const SheetItemSP third = newSheet();
    third->setIdentifier(3);
    // R refers to D first, so any reference from D back to R would close the loop.
    LinkedSheets *fromR = link(sheet, derived);
    EXPECT_EQ(fromR->referencedSheetPtr(), derived.data());

    derived->prepareLinkedSheet();
    LinkedSheets *fromD = derived->linkedSheetPtr();
    QSignalSpy changed(fromD, &LinkedSheets::referencedSheetChanged);
    struct Case
    {
        const char *name;
        SheetItem *target;
    };
    // Both references are turned down quietly: the pointer stays null and no signal is sent.
    for (const Case &row : {Case{"itself", derived.data()}, Case{"a sheet referencing it", sheet.data()}}) {
        SCOPED_TRACE(row.name);
        fromD->setReferencedSheet(row.target);
        EXPECT_EQ(fromD->referencedSheetPtr(), nullptr);
        EXPECT_EQ(changed.count(), 0);
    }
    // By identifier, as a file names it: the identifier stays, the sheet
    // does not resolve.
    fromD->setReferencedSheetId(1);
    EXPECT_EQ(fromD->referencedSheetId(), 1);
    EXPECT_EQ(fromD->referencedSheetPtr(), nullptr);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(fromD->active());

    // A chain R -> D -> third ends at third.
    fromD->setReferencedSheet(third.data());
    EXPECT_EQ(fromR->finalReferencedSheet(), third);
    // third is the end of the chain, so a reference from it to R would run R -> D -> third -> R.
    EXPECT_EQ(third->canReferenceSheet(sheet.data()), false);
    third->prepareLinkedSheet();
    EXPECT_EQ(third->linkedSheet()->finalReferencedSheet(), third) << "no reference: the sheet itself";
}

TEST_F(LinkedSheetsTest, AnUnresolvedIdentifierIsPickedUpWhenItsSheetArrives)
{
    derived->prepareLinkedSheet();
    LinkedSheets *linked = derived->linkedSheetPtr();
    EXPECT_TRUE(linked->enabled());
    QSignalSpy changed(linked, &LinkedSheets::referencedSheetChanged);
    QStringList notified;
    // The listener is the context of the connection, which ends when it is destroyed. It is
    // declared after the list the lambda writes to, so it goes first and the lambda can't run on a
    // dead list.
    const QObject listener;
    QObject::connect(linked, qOverload<const QString &>(&Object::objectChanged), &listener,
                     [&](const QString &property) { notified << property; });
    // No sheet has this identifier yet. Setting it is one change, setting the same number again is
    // none.
    linked->setReferencedSheetId(7);
    linked->setReferencedSheetId(7);
    EXPECT_EQ(changed.count(), 1);

    // Identifier and variation are in place before the sheet joins the document, so the insertion
    // alone must resolve the link and bring the variation over to D.
    SheetItemSP late(new SheetItem(document.data()));
    late->setIdentifier(7);
    addVariation(late, 4, QStringLiteral("Late"));
    late->insertToParent(document.data(), -1, false);
    EXPECT_EQ(linked->referencedSheetPtr(), late.data());
    EXPECT_TRUE(linked->active());
    // The second change is the step from an unresolved to a resolved reference; the identifier
    // stayed 7 throughout.
    EXPECT_EQ(changed.count(), 2);
    EXPECT_TRUE(notified.contains(QStringLiteral("referencedSheet")));
    EXPECT_TRUE(linked->getDependentProperties(QStringLiteral("referencedSheetId"))
                    .contains(QStringLiteral("referencedSheet")));
    EXPECT_EQ(names(derived->variations()), QStringList{QStringLiteral("Late")});

    // Clearing the reference also resets the identifier to -1, unlike an unresolved one, which
    // keeps its number and goes on waiting.
    linked->setReferencedSheet(nullptr);
    EXPECT_FALSE(linked->active());
    EXPECT_EQ(linked->referencedSheetId(), -1);
    EXPECT_EQ(changed.count(), 3);

    // A sheet outside the document is followed only once it joins it: until
    // then nothing would tell the links about its items.
    late->removeFromParent();
    linked->setReferencedSheet(late.data());
    EXPECT_FALSE(linked->active());
    late->insertToParent(document.data(), -1, false);
    EXPECT_TRUE(linked->active());
}

TEST_F(LinkedSheetsTest, ConnectingAlignsAssignmentsVariationsAndLinkedItems)
{
    // R gets assignments A (3) and B (4) and variations V1 (10) and V2 (11), with V1 using A. The
    // box is red in the working colours and blue in A, so it shows which assignment a colour on D
    // came from.
    const ColorAssignmentSP a = addAssignment(sheet, QStringLiteral("A"), 3);
    addAssignment(sheet, QStringLiteral("B"), 4);
    const VariationSP v1 = addVariation(sheet, 10, QStringLiteral("V1"));
    v1->setColorAssignment(a);
    addVariation(sheet, 11, QStringLiteral("V2"));
    const BoxItemSP box = addBox(sheet.data());
    box->setName(QStringLiteral("box"));
    const SwatchSP red = swatch(Qt::red), blue = swatch(Qt::blue), green = swatch(Qt::green);
    sheet->workingColors()->setObjectSwatch(box.data(), 0, red.data());
    a->setObjectSwatch(box.data(), 0, blue.data());

    // Remembered to check later that alignment keeps D's working colours object and does not put a
    // new one in its place.
    ColorAssignment *derivedWorking = derived->workingColors();
    // D starts out different on purpose. X and Old have no match on R and must go. B exists on
    // both sides with the identifiers 9 and 4, so the same object must stay and change its number
    // to 4.
    addAssignment(derived, QStringLiteral("X"), 5);
    const ColorAssignmentSP derivedB = addAssignment(derived, QStringLiteral("B"), 9);
    addVariation(derived, 20, QStringLiteral("Old"));
    const BoxItemSP twin = addBox(derived.data());
    twin->setName(QStringLiteral("box"));
    const BoxItemSP solo = addBox(derived.data());
    solo->setName(QStringLiteral("solo"));
    derived->workingColors()->setObjectSwatch(twin.data(), 0, green.data());
    derived->workingColors()->setObjectSwatch(solo.data(), 0, green.data());

    // Selected before linking, so D has to take the selection over while connecting and not
    // through a later change signal.
    sheet->selectVariationById(11);
    LinkedSheets *linked = link(derived, sheet);
    ASSERT_TRUE(linked->active());
    // Names and identifiers are compared as lists, so the order has to agree as well.
    EXPECT_EQ(names(derived->colorAssignments()), names(sheet->colorAssignments()));
    EXPECT_EQ(ids(derived->colorAssignments()), ids(sheet->colorAssignments()));
    EXPECT_EQ(derived->workingColors(), derivedWorking);
    EXPECT_EQ(derived->findColorAssignmentByName(QStringLiteral("B")), derivedB) << "kept, renumbered";
    EXPECT_EQ(names(derived->variations()), names(sheet->variations()));
    EXPECT_EQ(ids(derived->variations()), ids(sheet->variations()));
    EXPECT_EQ(derived->findVariationById(10)->colorAssignment()->name(), QStringLiteral("A"));
    EXPECT_EQ(derived->selectedVariationId(), 11);

    // The namesake takes R's colours at every position; the item without
    // one keeps its own.
    ASSERT_EQ(linked->itemLinks().size(), 1);
    // solo has no namesake on R and so appears in no link; the single link holds twin alone on D's
    // side.
    EXPECT_EQ(linked->itemLinks().first().dst, QSet<BaseItem *>{twin.data()});
    EXPECT_EQ(colorOf(derived->findColorAssignmentByName(QStringLiteral("A"))->getObjectSwatch(twin.data(), 0)),
              blue->color());
    // Identifier -1 reaches the working colours, where solo was given its green before the sheets
    // were linked.
    EXPECT_EQ(colorOf(derived->findColorAssignmentById(-1)->getObjectSwatch(solo.data(), 0)), green->color());
    for (const VariationSP &variation : derived->variations()) {
        SCOPED_TRACE(variation->name().toStdString());
        EXPECT_TRUE(variation->getStateFor(twin.data(), false));
    }
    // For an item without counterpart the plain lookup gives null, while the final lookup falls
    // back to the item itself, so its caller gets an object in either case.
    EXPECT_EQ(linked->getReferencedObject(twin.data(), false), ObjectSP(box.data()));
    EXPECT_EQ(linked->getReferencedObject(solo.data(), false), ObjectSP());
    EXPECT_EQ(linked->getReferencedObjectFinal(solo.data()), ObjectSP(solo.data()));
    EXPECT_TRUE(linked->isObjectDerived(twin.data()));
    EXPECT_FALSE(linked->isObjectDerived(solo.data()));
}

// The edits take turns between R and D, so both directions run over one and the same link. After
// each edit the other sheet is read without any call in between, as the repetition happens within
// the edit itself.
TEST_F(LinkedSheetsTest, ChangesAreMirroredBothWaysAndTheirEchoesEnd)
{
    addAssignment(sheet, QStringLiteral("A"), 3);
    const VariationSP v1 = addVariation(sheet, 10, QStringLiteral("V1"));
    const BoxItemSP box = addBox(sheet.data());
    box->setName(QStringLiteral("box"));
    const BoxItemSP twin = addBox(derived.data());
    twin->setName(QStringLiteral("box"));
    link(derived, sheet);
    // Linking made this variation on D from R's V1. The test holds on to it to see that renames
    // reach the same object.
    const VariationSP dv1 = derived->findVariationById(10);
    ASSERT_TRUE(dv1);

    // Each edit on one side is repeated on the other; the repetition comes
    // back and must find nothing left to do.
    int changes = 0;
    const QObject listener;
    // Counts changes over the whole document, so the edit on R and its repetition on D make two.
    // An echo that wrote the colour to R once more would make three.
    QObject::connect(document.data(), &Document::colorAssignmentChanged, &listener, [&] { ++changes; });
    const SwatchSP red = swatch(Qt::red), blue = swatch(Qt::blue);
    sheet->findColorAssignmentByName(QStringLiteral("A"))->setObjectSwatch(box.data(), 0, red.data());
    EXPECT_EQ(colorOf(derived->findColorAssignmentByName(QStringLiteral("A"))->getObjectSwatch(twin.data(), 0)),
              red->color());
    EXPECT_EQ(changes, 2);
    derived->workingColors()->setObjectSwatch(twin.data(), 0, blue.data());
    EXPECT_EQ(colorOf(sheet->workingColors()->getObjectSwatch(box.data(), 0)), blue->color());

    v1->setName(QStringLiteral("Renamed"));
    EXPECT_EQ(dv1->name(), QStringLiteral("Renamed"));
    dv1->setHidden(true);
    EXPECT_TRUE(v1->isHidden());
    const ResourceSP palette = addPalette(projectFolder, QStringLiteral("Spring"), {Qt::red});
    // The two identifiers would also be equal if both were empty, so the check after the
    // comparison makes sure that a palette really arrived.
    v1->setSelectedPalette(ResourceHandle(palette));
    EXPECT_EQ(dv1->selectedPalette().stringIdentifier(), v1->selectedPalette().stringIdentifier());
    EXPECT_FALSE(dv1->selectedPalette().stringIdentifier().isEmpty());

    const ColorAssignmentSP added(new ColorAssignment());
    added->setName(QStringLiteral("New"));
    added->setIdentifier(8);
    // Inserted at position 1 and not at the end, so the comparison of the name lists also shows
    // that the position is repeated. The identifier 8 is taken over too.
    derived->addColorAssignmentUnconstrained(added.data(), 1, false);
    EXPECT_EQ(names(sheet->colorAssignments()), names(derived->colorAssignments()));
    EXPECT_EQ(sheet->findColorAssignmentByName(QStringLiteral("New"))->identifier(), 8);

    derived->selectVariationById(10);
    EXPECT_EQ(sheet->selectedVariationId(), 10);
    // Selecting nothing is a selection as well and must reach D.
    sheet->selectVariation(VariationSP());
    EXPECT_EQ(derived->selectedVariation(), VariationSP());

    const VariationSP added2(new Variation(derived.data()));
    added2->setName(QStringLiteral("Fresh"));
    added2->setIdentifier(12);
    // Added on D and then removed on R: the removal has to find its way back to the sheet where
    // the variation was made.
    derived->addVariation(added2, -1);
    EXPECT_EQ(names(sheet->variations()), names(derived->variations()));
    sheet->removeVariation(sheet->findVariationByName(QStringLiteral("Fresh")));
    EXPECT_EQ(names(derived->variations()), QStringList{QStringLiteral("Renamed")});
    sheet->removeColorAssignment(sheet->findColorAssignmentByName(QStringLiteral("New")).data());
    EXPECT_FALSE(derived->findColorAssignmentByName(QStringLiteral("New")));
}

// Every kind of change is repeated the same way whichever sheet of the pair
// it is made on.
TEST_F(LinkedSheetsTest, EachKindOfChangeIsRepeatedFromEitherSheet)
{
    addAssignment(sheet, QStringLiteral("A"), 3);
    addVariation(sheet, 10, QStringLiteral("V"));
    const BoxItemSP box = addBox(sheet.data());
    box->setName(QStringLiteral("box"));
    const BoxItemSP twin = addBox(derived.data());
    twin->setName(QStringLiteral("box"));
    link(derived, sheet);

    // One row per direction. The loop below never names R or D, it works from one side to the
    // other, so both rows go through exactly the same steps.
    struct Side
    {
        const char *name;
        SheetItemSP from;
        SheetItemSP to;
        BoxItemSP item;
        BoxItemSP counterpart;
    } sides[] = {{"from the referenced sheet", sheet, derived, box, twin},
                 {"from the derived sheet", derived, sheet, twin, box}};
    int round = 0;
    for (const Side &side : sides) {
        SCOPED_TRACE(side.name);
        // The round number makes names and colours differ, V1 and red first, V2 and green next.
        // With equal values the second round would set what both sheets already hold and prove
        // nothing.
        const QString suffix = QString::number(++round);

        side.from->findVariationById(10)->setName(QStringLiteral("V") + suffix);
        EXPECT_EQ(side.to->findVariationById(10)->name(), QStringLiteral("V") + suffix);

        const SwatchSP colour = swatch(round == 1 ? Qt::red : Qt::green);
        side.from->findColorAssignmentById(3)->setObjectSwatch(side.item.data(), 0, colour.data());
        EXPECT_EQ(colorOf(side.to->findColorAssignmentById(3)->getObjectSwatch(side.counterpart.data(), 0)),
                  colour->color());

        Object *fromRoot = side.from->colorAssignmentsRoot().data();
        Object *toRoot = side.to->colorAssignmentsRoot().data();
        const ObjectSP folder(new Object());
        folder->setName(QStringLiteral("Folder") + suffix);
        folder->insertToParent(fromRoot, -1, false);
        // The folder was appended with position -1, so its mirror must be the last child on the
        // other side. The sizes are asserted first because the index below is worked out from
        // them.
        ASSERT_EQ(toRoot->childObjects().size(), fromRoot->childObjects().size());
        const ObjectSP mirrored = toRoot->childObject(toRoot->childObjects().size() - 1);
        EXPECT_EQ(mirrored->name(), QStringLiteral("Folder") + suffix);
        folder->setName(QStringLiteral("Renamed") + suffix);
        EXPECT_EQ(mirrored->name(), QStringLiteral("Renamed") + suffix);
        // Takes the folder out on both sides, so the second round starts from the same tree as the
        // first. The test's own pointers keep both folder objects alive until the end of the
        // round.
        folder->removeFromParent();
        EXPECT_EQ(toRoot->childObjects().size(), fromRoot->childObjects().size());
    }
}

TEST_F(LinkedSheetsTest, TheColourAssignmentTreeFollowsByPath)
{
    // Linking starts with the root children A and Group on R, in this order, and D must show the
    // same two.
    const ColorAssignmentSP a = addAssignment(sheet, QStringLiteral("A"), 3);
    const ObjectSP group(new Object());
    group->setName(QStringLiteral("Group"));
    group->insertToParent(sheet->colorAssignmentsRoot().data(), -1, false);
    link(derived, sheet);
    Object *derivedRoot = derived->colorAssignmentsRoot().data();
    ASSERT_EQ(derivedRoot->childObjects().size(), 2);
    // The child in D's tree is the very assignment object that D finds by name, not a second one.
    EXPECT_EQ(derivedRoot->childObject(0), ObjectSP(derived->findColorAssignmentByName(QStringLiteral("A")).data()));
    EXPECT_EQ(derivedRoot->childObject(1)->name(), QStringLiteral("Group"));

    group->setName(QStringLiteral("Folder"));
    EXPECT_EQ(derivedRoot->childObject(1)->name(), QStringLiteral("Folder"));
    // Inserting into another parent moves the assignment. D's root drops from two children to one,
    // and A turns up below the folder.
    a->insertToParent(group.data(), -1, false);
    ASSERT_EQ(derivedRoot->childObjects().size(), 1);
    ASSERT_EQ(derivedRoot->childObject(0)->childObjects().size(), 1);
    EXPECT_EQ(derivedRoot->childObject(0)->childObject(0)->name(), QStringLiteral("A"));
    // Out of the group again, in front of it.
    a->insertToParent(sheet->colorAssignmentsRoot().data(), 0, false);
    ASSERT_EQ(derivedRoot->childObjects().size(), 2);
    EXPECT_EQ(derivedRoot->childObject(0)->name(), QStringLiteral("A"));
    EXPECT_FALSE(derivedRoot->childObject(1)->hasChildren());
    // A group made on D appears on R at the same place.
    const ObjectSP made(new Object());
    made->setName(QStringLiteral("Made"));
    // Position 1 lies between A and Folder, so R must end up with A, Made, Folder.
    made->insertToParent(derivedRoot, 1, false);
    ASSERT_EQ(sheet->colorAssignmentsRoot()->childObjects().size(), 3);
    EXPECT_EQ(sheet->colorAssignmentsRoot()->childObject(1)->name(), QStringLiteral("Made"));
    made->removeFromParent();
    EXPECT_EQ(sheet->colorAssignmentsRoot()->childObjects().size(), 2);
}

TEST_F(LinkedSheetsTest, SheetsLeavingTheDocumentBreakOrPauseTheLink)
{
    addAssignment(sheet, QStringLiteral("A"), 3);
    addVariation(sheet, 10, QStringLiteral("V1"));
    LinkedSheets *linked = link(derived, sheet);

    // When D leaves, the link just pauses: it is inactive but remembers identifier 1.
    derived->removeFromParent();
    EXPECT_FALSE(linked->active());
    EXPECT_EQ(linked->referencedSheetId(), 1);
    // Made while the link rests, so D can't have heard of it. It has to arrive through the
    // alignment that runs when D comes back.
    addVariation(sheet, 11, QStringLiteral("V2"));
    derived->insertToParent(document.data(), -1, false);
    EXPECT_TRUE(linked->active());
    EXPECT_EQ(names(derived->variations()), names(sheet->variations())) << "realigned on return";

    QSignalSpy changed(linked, &LinkedSheets::referencedSheetChanged);
    // When R leaves, the link breaks for good: pointer and identifier are both reset, in one
    // change. D keeps the variations and assignments it had taken over.
    sheet->removeFromParent();
    EXPECT_FALSE(linked->active());
    EXPECT_EQ(linked->referencedSheetPtr(), nullptr);
    EXPECT_EQ(linked->referencedSheetId(), -1);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(names(derived->variations()), (QStringList{QStringLiteral("V1"), QStringLiteral("V2")}));
    EXPECT_TRUE(derived->findColorAssignmentByName(QStringLiteral("A")));
}

TEST_F(LinkedSheetsTest, CopiedSheetsFollowTheSameIdentifier)
{
    link(derived, sheet);
    // The copy gets a link record of its own with the same identifier, and as it stays in this
    // document, that identifier leads to the same R.
    const BaseItemSP copy(derived->clone(document.data(), nullptr));
    auto *copiedSheet = qobject_cast<SheetItem *>(copy.data());
    ASSERT_TRUE(copiedSheet && copiedSheet->linkedSheetPtr());
    EXPECT_NE(copiedSheet->linkedSheetPtr(), derived->linkedSheetPtr());
    EXPECT_EQ(copiedSheet->linkedSheetPtr()->referencedSheetId(), 1);
    EXPECT_EQ(copiedSheet->linkedSheetPtr()->referencedSheetPtr(), sheet.data());
    EXPECT_TRUE(copiedSheet->linkedSheetPtr()->enabled());

    QSignalSpy changed(derived.data(), &SheetItem::linkedSheetChanged);
    // A record is there already, so preparing again keeps it and sends no signal.
    derived->prepareLinkedSheet();
    EXPECT_EQ(changed.count(), 0);
    // Holds the record beyond destroyLinkedSheet, so that its final state can be checked: disabled
    // and inactive.
    const LinkedSheetsSP old = derived->linkedSheet();
    derived->destroyLinkedSheet();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(old->enabled());
    EXPECT_FALSE(old->active());
    EXPECT_EQ(derived->referencedSheet(), nullptr);
}

TEST_F(LinkedSheetsTest, ReadReferencesThatPointAtEachOtherLeaveOneOfThemUnresolved)
{
    // As the document reader installs them: identifier first, then the
    // record is handed to its sheet.
    const LinkedSheetsSP fromR(new LinkedSheets(sheet.data()));
    // R is served first and resolves to D. D's reference to R would then close a cycle, so D keeps
    // the identifier 1 without a sheet. The order of installing decides which of the two wins.
    fromR->setReferencedSheetId(2);
    sheet->setLinkedSheet(fromR.data());
    const LinkedSheetsSP fromD(new LinkedSheets(derived.data()));
    fromD->setReferencedSheetId(1);
    derived->setLinkedSheet(fromD.data());
    EXPECT_TRUE(fromR->active());
    EXPECT_EQ(fromD->referencedSheetPtr(), nullptr);
    EXPECT_EQ(fromD->referencedSheetId(), 1);
    EXPECT_FALSE(fromD->active());
}

// Adds to R a multi-part item named car whose left part uses paint, with red set for both the
// material and the item. R's one variation gets a state for paint. All this is there before a test
// links the sheets, so the link has to carry over existing colours and states and not just later
// edits.
class LinkedSheetsItemsTest : public LinkedSheetsTest
{
protected:
    void SetUp() override
    {
        LinkedSheetsTest::SetUp();
        addVariation(sheet, 10, QStringLiteral("V1"));
        original = addParts(sheet.data(), QStringLiteral("car"));
        paint = newMaterial(QStringLiteral("paint"));
        original->setMaterials({{left(), paint}});
        red = swatch(Qt::red);
        sheet->workingColors()->setObjectSwatch(paint.data(), 0, red.data());
        sheet->workingColors()->setObjectSwatch(original.data(), 0, red.data());
        sheet->findVariationById(10)->addObject(paint.data());
    }

    PartsItemSP original;
    LiveMaterialSP paint;
    SwatchSP red;
};

TEST_F(LinkedSheetsItemsTest, GroupFellowsAndNamesakesFormOneLinkAndShareMaterials)
{
    // named is paired through its name. fellow is called van and gets into the link just because
    // it shares a group with named.
    const PartsItemSP named = addParts(derived.data(), QStringLiteral("car"));
    const PartsItemSP fellow = addParts(derived.data(), QStringLiteral("van"));
    // The right part is unknown to the car on R. Linking replaces D's map with R's, so this
    // material must be gone afterwards.
    named->setMaterials({{right(), newMaterial()}});
    const LinkedItemsGroupSP group = newGroup();
    group->addItem(named.data());
    group->addItem(fellow.data());

    // A strong pointer, because the record is looked at again after the sheet has given it up.
    const LinkedSheetsSP linked(link(derived, sheet));
    ASSERT_EQ(linked->itemLinks().size(), 1);
    EXPECT_EQ(linked->itemLinks().first().src, QSet<BaseItem *>{original.data()});
    EXPECT_EQ(linked->itemLinks().first().dst, (QSet<BaseItem *>{named.data(), fellow.data()}));
    for (const PartsItemSP &item : {named, fellow}) {
        SCOPED_TRACE(item->name().toStdString());
        EXPECT_EQ(item->materials(), original->materials()) << "the same live material objects";
    }
    EXPECT_EQ(colorOf(derived->workingColors()->getObjectSwatch(paint.data(), 0)), red->color());
    EXPECT_TRUE(derived->findVariationById(10)->getStateFor(paint.data(), false));

    // A new material on R reaches every item of the link with its colours;
    // the echo from D changes nothing more.
    const LiveMaterialSP chrome = newMaterial(QStringLiteral("chrome"));
    const SwatchSP blue = swatch(Qt::blue);
    // Coloured on R before any item uses it. D can therefore get the blue no earlier than with the
    // material, when the part is set in the next step.
    sheet->workingColors()->setObjectSwatch(chrome.data(), 0, blue.data());
    original->setMaterialForPartId(right(), chrome);
    for (const PartsItemSP &item : {named, fellow}) {
        SCOPED_TRACE(item->name().toStdString());
        EXPECT_EQ(item->materialForPartId(right()), chrome);
    }
    EXPECT_EQ(colorOf(derived->workingColors()->getObjectSwatch(chrome.data(), 0)), blue->color());

    // Disconnecting gives D's items copies, shared within their group.
    derived->destroyLinkedSheet();
    // The link is undone along with its sharing: D's items leave paint to R, but both get the same
    // copy, which keeps its red in D's working colours.
    EXPECT_TRUE(linked->itemLinks().isEmpty());
    EXPECT_NE(named->materialForPartId(left()), paint);
    EXPECT_EQ(named->materials(), fellow->materials());
    EXPECT_EQ(original->materialForPartId(left()), paint);
    EXPECT_EQ(colorOf(derived->workingColors()->getObjectSwatch(named->materialForPartId(left()).data(), 0)),
              red->color());
}

TEST_F(LinkedSheetsItemsTest, RenamesAdditionsAndRemovalsReformTheLinks)
{
    const PartsItemSP twin = addParts(derived.data(), QStringLiteral("car"));
    LinkedSheets *linked = link(derived, sheet);
    ASSERT_EQ(twin->materialForPartId(left()), paint);

    // The link rests on the name, so the rename dissolves it and twin gets its own copy of the
    // material. Renaming back forms the link anew and brings paint itself back.
    twin->setName(QStringLiteral("bike"));
    EXPECT_TRUE(linked->itemLinks().isEmpty());
    EXPECT_NE(twin->materialForPartId(left()), paint) << "unshared on leaving the link";
    EXPECT_EQ(original->name(), QStringLiteral("car")) << "names are not mirrored";
    twin->setName(QStringLiteral("car"));
    EXPECT_EQ(linked->itemLinks().size(), 1);
    EXPECT_EQ(twin->materialForPartId(left()), paint);

    // An item added on D with a namesake on R takes R's colours at once.
    const PartsItemSP late = addParts(derived.data(), QStringLiteral("tram"));
    const PartsItemSP lateOnR(new PartsItem(document.data()));
    lateOnR->setName(QStringLiteral("tram"));
    const SwatchSP green = swatch(Qt::green);
    derived->workingColors()->setObjectSwatch(late.data(), 0, green.data());
    lateOnR->insertToParent(sheet.data(), -1, false);
    EXPECT_EQ(linked->itemLinks().size(), 2);
    EXPECT_EQ(colorOf(sheet->workingColors()->getObjectSwatch(lateOnR.data(), 0)), green->color())
        << "the newcomer on R takes the colours of the item on D";

    // Deleting one side takes its link apart: the item that stays keeps the
    // material, the one that left no longer shares it.
    original->removeFromParent();
    EXPECT_EQ(linked->itemLinks().size(), 1);
    EXPECT_EQ(twin->materialForPartId(left()), paint);
    EXPECT_NE(original->materialForPartId(left()), paint);
    EXPECT_FALSE(linked->isObjectLinked(twin.data(), *sheet));
}

} // namespace LinkedTest

namespace LinkedTest {

TEST_F(LinkedSheetsItemsTest, ACopiedDocumentKeepsItsPairAndLeavesTheOriginalAlone)
{
    const PartsItemSP twin = addParts(derived.data(), QStringLiteral("car"));
    const PartsItemSP fellow = addParts(derived.data(), QStringLiteral("van"));
    // Fixed identifiers make it possible to find an item again in the copied document, as with
    // number 22 below.
    original->setIdentifier(21);
    twin->setIdentifier(22);
    fellow->setIdentifier(23);
    const LinkedItemsGroupSP group = newGroup();
    group->addItem(twin.data());
    group->addItem(fellow.data());
    link(derived, sheet);

    // The copy holds sheets, items, group and link of its own. The link inside it must lead to the
    // copied R and not to the one in this document.
    const ObjectPointer<Document> copy(document->clone(nullptr));
    const SheetItemSP copiedDerived = copy->findSheetById(2);
    ASSERT_TRUE(copiedDerived && copiedDerived->linkedSheetPtr());
    LinkedSheets *copiedLink = copiedDerived->linkedSheetPtr();
    EXPECT_EQ(copiedLink->referencedSheetPtr(), copy->findSheetById(1).data());
    EXPECT_TRUE(copiedLink->active());
    ASSERT_EQ(copiedLink->itemLinks().size(), 1);
    // Both twin and fellow are in the copied link, so the copied group was taken into account as
    // well.
    EXPECT_EQ(copiedLink->itemLinks().first().dst.size(), 2);

    // The originals keep their own material objects and their one link.
    EXPECT_EQ(original->materialForPartId(left()), paint);
    EXPECT_EQ(twin->materialForPartId(left()), paint);
    EXPECT_EQ(fellow->materialForPartId(left()), paint);
    // The copied item has to hold another material object; sharing paint would let an edit in one
    // document reach the other.
    auto *copiedTwin = qobject_cast<MultiPartItem *>(Operations::findItemWithId(*copy, 22));
    ASSERT_TRUE(copiedTwin);
    EXPECT_NE(copiedTwin->materialForPartId(left()), paint);
    EXPECT_EQ(derived->linkedSheetPtr()->itemLinks().size(), 1);
}

TEST_F(LinkedSheetsTest, ItemsWithoutCounterpartKeepTheirOwnColoursAndStates)
{
    const BoxItemSP box = addBox(sheet.data());
    box->setName(QStringLiteral("only on R"));
    const BoxItemSP mine = addBox(derived.data());
    mine->setName(QStringLiteral("only on D"));
    LinkedSheets *linked = link(derived, sheet);
    EXPECT_TRUE(linked->itemLinks().isEmpty());

    const SwatchSP red = swatch(Qt::red);
    // With no link there is nowhere to pass the colour on to: it arrives on D neither under R's
    // box nor on D's own item.
    sheet->workingColors()->setObjectSwatch(box.data(), 0, red.data());
    EXPECT_FALSE(derived->workingColors()->hasObjectSwatchesAssigned(box.data()));
    EXPECT_FALSE(derived->workingColors()->hasObjectSwatchesAssigned(mine.data()));

    // A variation made on R reaches D with D's own working states.
    const VariationSP made = addVariation(sheet, 30, QStringLiteral("Made"));
    const VariationSP mirrored = derived->findVariationById(30);
    ASSERT_TRUE(mirrored);
    EXPECT_EQ(mirrored->name(), QStringLiteral("Made"));
    EXPECT_TRUE(mirrored->getStateFor(mine.data(), false));
    EXPECT_FALSE(mirrored->getStateFor(box.data(), false));

    // Matching by name finds a namesake the links do not hold.
    const BoxItemSP namesake = addBox(derived.data());
    namesake->setName(QStringLiteral("only on R"));
    // Switching the link off empties the item links. The lookup then still finds the box by its
    // name, while the form with false relies on the links and gives null.
    linked->setEnabled(false);
    EXPECT_EQ(linked->getReferencedObject(namesake.data()), ObjectSP(box.data()));
    EXPECT_EQ(linked->getReferencedObject(namesake.data(), false), ObjectSP());
}

TEST_F(LinkedSheetsTest, LinkUpdatesAreTraced)
{
    const BoxItemSP box = addBox(sheet.data());
    box->setName(QStringLiteral("box"));
    const BoxItemSP twin = addBox(derived.data());
    twin->setName(QStringLiteral("box"));
    // Has to exist before the sheets are linked, as the messages of interest are written while
    // linking.
    const LogRecorder log("Canvas.LinkedSheets");
    link(derived, sheet);
    const QStringList messages = log.messages();
    const int header = messages.indexOf(QStringLiteral("Hueloom::Canvas::LinkedSheets::updateLinkedItems"));
    // indexOf gives -1 for a missing header, and the slice below would then start at the first
    // message and compare the wrong lines.
    ASSERT_GE(header, 0);
    // One tab marks the two sides of the link and two tabs the items on each side, so a link of
    // box to box takes four lines after the header.
    EXPECT_EQ(messages.mid(header + 1, 4), (QStringList{QStringLiteral("\tsrc:"), QStringLiteral("\t\tbox"),
                                                        QStringLiteral("\tdst:"), QStringLiteral("\t\tbox")}));
    EXPECT_TRUE(messages.contains(QStringLiteral("Hueloom::Canvas::LinkedSheets::copyAssignmentsForItem box -> box")));

    // Renaming to the same link again changes nothing.
    twin->setName(QStringLiteral("box "));
    twin->setName(QStringLiteral("box"));
    derived->linkedSheetPtr()->setEnabled(false);
    EXPECT_EQ(log.messages().last(), QStringLiteral("Hueloom::Canvas::LinkedSheets::unlinkItems - END"));
}

} // namespace LinkedTest

namespace LinkedTest {

TEST_F(LinkedSheetsTest, AChainOfSheetsPassesChangesAlongAndSettles)
{
    // third <- R <- D: every edit reaches the whole chain, whichever end it
    // starts from, and the echoes on both links die out.
    const SheetItemSP third = newSheet();
    third->setIdentifier(3);
    third->setName(QStringLiteral("S"));
    addVariation(third, 10, QStringLiteral("V1"));
    const BoxItemSP a = addBox(third.data());
    const BoxItemSP b = addBox(sheet.data());
    const BoxItemSP c = addBox(derived.data());
    for (const BoxItemSP &box : {a, b, c})
        box->setName(QStringLiteral("box"));
    // The chain is built from its far end: R has taken V1 from third before D is linked to R, so D
    // gets it over two links.
    link(sheet, third);
    link(derived, sheet);
    EXPECT_EQ(derived->linkedSheet()->finalReferencedSheet(), third);
    ASSERT_TRUE(derived->findVariationById(10));

    // The rename starts at D and crosses R to reach third. R stands in both links and has to pass
    // the change on without sending it back and forth.
    derived->findVariationById(10)->setName(QStringLiteral("Spring"));
    EXPECT_EQ(third->findVariationById(10)->name(), QStringLiteral("Spring"));
    const SwatchSP red = swatch(Qt::red);
    derived->workingColors()->setObjectSwatch(c.data(), 0, red.data());
    EXPECT_EQ(colorOf(third->workingColors()->getObjectSwatch(a.data(), 0)), red->color());
    const SwatchSP blue = swatch(Qt::blue);
    // The same way in the other direction, from third over R to D. The colour differs from the red
    // before, so a value left over from the first edit can't pass.
    third->workingColors()->setObjectSwatch(a.data(), 0, blue.data());
    EXPECT_EQ(colorOf(derived->workingColors()->getObjectSwatch(c.data(), 0)), blue->color());
    // The final lookup follows the chain to its end: from c past the box on R to a on third.
    EXPECT_EQ(derived->linkedSheet()->getReferencedObjectFinal(c.data()), ObjectSP(a.data()));
}

TEST_F(LinkedSheetsItemsTest, TextureAndDecalChoicesOfASharedMaterialReachTheOtherSheet)
{
    // The material chooses its textures and decals among one folder's images.
    const ResourceSP images = addChild(projectFolder, QStringLiteral("images"), ResourceType_Directory);
    const ResourceSP wood = addChild(images, QStringLiteral("wood.png"), ResourceType_Image, new Asset());
    const ResourceSP logo = addChild(images, QStringLiteral("logo.png"), ResourceType_Image, new Asset());
    // Both sources point to the folder. Which image in it is used is a choice kept in each
    // variation's state of the material, and those choices are what has to travel between the
    // sheets.
    paint->setTextureSource(ResourceHandle(images));
    paint->setDecalSource(ResourceHandle(images));
    const PartsItemSP named = addParts(derived.data(), QStringLiteral("car"));
    link(derived, sheet);
    // A missing variation gives a null state and a null state an empty list below, so a mirror
    // that never came fails a comparison instead of crashing the test.
    const auto stateOf = [this](Variation *variation) {
        return variation ? variation->getStateFor<LiveMaterialState>(paint.data(), false) : LiveMaterialStateSP();
    };
    const auto choices = [](const LiveMaterialStateSP &state) {
        return state ? QStringList{state->textureSource()->variant(false).stringIdentifier(),
                                   state->decalSource()->variant(false).stringIdentifier()}
                     : QStringList();
    };

    // A choice made in a variation of R is made in D's variation too.
    const LiveMaterialStateSP here = stateOf(sheet->findVariationById(10).data());
    ASSERT_TRUE(here);
    here->textureSource()->setVariant(ResourceHandle(wood));
    here->decalSource()->setVariant(ResourceHandle(logo));
    // Texture first, decal second, the order in which choices() lists them. R's own state is
    // asserted before D's, so a failure after that concerns the mirroring alone.
    const QStringList expected{wood->absoluteStringId(), logo->absoluteStringId()};
    ASSERT_EQ(choices(here), expected);
    EXPECT_EQ(choices(stateOf(derived->findVariationById(10).data())), expected);

    // A new variation of R arrives in D with its material's choices.
    const VariationSP added(new Variation(sheet.data()));
    added->setName(QStringLiteral("V2"));
    added->setIdentifier(11);
    // The texture is chosen before the variation is added to R, so no change signal follows later.
    // The arrival of the variation itself has to bring the choice to D.
    const LiveMaterialStateSP addedState(qobject_cast<LiveMaterialState *>(added->addObject(paint.data()).data()));
    ASSERT_TRUE(addedState);
    addedState->textureSource()->setVariant(ResourceHandle(logo));
    sheet->addVariation(added, -1);
    const VariationSP mirrored = derived->findVariationByName(QStringLiteral("V2"));
    ASSERT_TRUE(mirrored);
    // No decal was chosen in this variation, so the second entry is empty on D too, and the logo
    // chosen for V1 must not appear there.
    EXPECT_EQ(choices(stateOf(mirrored.data())), (QStringList{logo->absoluteStringId(), QString()}));
    // D's item still uses paint itself, which is why the states above could be looked up with the
    // same material on both sheets.
    EXPECT_EQ(named->materialForPartId(left()), paint);
}

} // namespace LinkedTest
