/*
 * Pins down how exceptions carry named values, fill them into text templates, keep a history of
 * earlier exceptions and print a report. The first tests use ExceptionDecoration alone: ownership,
 * typed lookup, expansion and the description block. Later ones build on it with Exception, whose
 * report combines the filled user message, the description and the history, and then check what a
 * real throw records and what survives a boost capture. Reports are compared as whole strings, so
 * a change of spacing or order in the output shows up here. The last tests cover the name helpers
 * and the executable's path.
 */
#include "Exception.h"
#include "OSException.h"
#include "SystemInfo.h"

#include <boost/exception_ptr.hpp>

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using Oberline::Base::Exception;
using Oberline::Base::ExceptionDecoration;
using Oberline::Base::ExceptionInfo;
using Oberline::Base::ExceptionInfoBase;
using Oberline::Base::Exceptions::OSException;

namespace {

using Text = ExceptionInfo<std::string>;
using Number = ExceptionInfo<int>;

// A value that counts its live copies, to see what the set deletes.
class CountedInfo : public ExceptionInfoBase
{
public:
    // The counter belongs to the test and must outlive every copy, since the destructor still
    // writes to it.
    explicit CountedInfo(const char *name, int *live)
        : ExceptionInfoBase(name)
        , m_live(live)
    {
        ++*m_live;
    }
    // clone() runs through this constructor, so copies made by a set are counted like the test's
    // own.
    CountedInfo(const CountedInfo &other)
        : ExceptionInfoBase(other)
        , m_live(other.m_live)
    {
        ++*m_live;
    }
    ~CountedInfo() override { --*m_live; }
    CountedInfo *clone() const override { return new CountedInfo(*this); }
    std::ostream &print(std::ostream &stream) const override { return stream << "counted"; }

private:
    int *m_live;
};

std::string expand(const ExceptionDecoration &set, const std::string &text)
{
    std::ostringstream out;
    set.expandTemplate(out, text);
    return out.str();
}

std::string describe(const ExceptionDecoration &set, int indentation)
{
    std::ostringstream out;
    set.describe(out, indentation);
    return out.str();
}

// Opens and closes a report: 80 plus signs and a line break.
const std::string kBanner = std::string(80, '+') + "\n";

} // namespace

namespace Oberline {
namespace Base {
namespace Testing {
// Stands in a named namespace, outside the unnamed one, so the qualified name recorded at the
// throw is fixed and can be compared as text.
void throwingFunction()
{
    OBERLINE_THROW(Exceptions::OSException("disk gone"));
}
} // namespace Testing
} // namespace Base
} // namespace Oberline

TEST(ExceptionDecorationTest, OwnsAndReplacesItsValues)
{
    int live = 0;
    {
        ExceptionDecoration set;
        {
            CountedInfo first("UserMessage", &live);
            set << first;
            EXPECT_EQ(live, 2); // the caller's value and the set's clone
        }
        EXPECT_EQ(live, 1);
        // The temporary and its clone each add one; the temporary dies at the end of the
        // statement. The count returns to 1 only if the set also deleted the value it held before.
        set << CountedInfo("UserMessage", &live);
        EXPECT_EQ(live, 1) << "the replaced value must be deleted";

        ExceptionDecoration copy(set);
        EXPECT_EQ(live, 2);
        // Different addresses show that the copy owns its own clone; a shared one would be deleted
        // twice.
        EXPECT_NE(copy.findDecoration("UserMessage"), set.findDecoration("UserMessage"));
    }
    // Both sets ended with the block above. A count above 0 would mean a leak, one below 0 a
    // double deletion.
    EXPECT_EQ(live, 0);

    ExceptionDecoration set;
    set << Text("UserMessage", "first") << Text("UserMessage", "second");
    EXPECT_EQ(*set.decorationValue<std::string>("UserMessage"), "second");
    EXPECT_EQ(set.decorations().size(), 1u);
}

TEST(ExceptionDecorationTest, AssignmentOnlyAddsMissingNames)
{
    ExceptionDecoration source;
    source << Number("A", 1) << Number("B", 2);
    ExceptionDecoration target;
    target << Number("B", 5);
    // Assignment merges instead of replacing: A is missing from the target and comes over as 1,
    // while B is present and keeps 5.
    target = source;
    EXPECT_EQ(*target.decorationValue<int>("A"), 1);
    EXPECT_EQ(*target.decorationValue<int>("B"), 5);

    // Assigning a set to itself must neither drop nor double its entries.
    target = target;
    EXPECT_EQ(target.decorations().size(), 2u);
}

TEST(ExceptionDecorationTest, TypedLookups)
{
    ExceptionDecoration set;
    set << Text("ThrowFile", "a.cpp") << Number("ThrowLine", 12);
    // Asking for the wrong type gives null, the same answer as for a missing name; nothing is
    // converted.
    EXPECT_EQ(set.decorationValue<int>("ThrowFile"), nullptr);
    ASSERT_NE(set.decorationValue<std::string>("ThrowFile"), nullptr);
    EXPECT_EQ(*set.decorationValue<std::string>("ThrowFile"), "a.cpp");
    EXPECT_EQ(set.decorationValue<std::string>("ThrowLine"), nullptr);
    EXPECT_EQ(set.decorationValue<int>("Missing"), nullptr);
    EXPECT_EQ(set.findDecoration("Missing"), nullptr);
    // Comparing pointers shows that both routes lead to the same stored value, not to copies.
    EXPECT_EQ(set.findDecoration("ThrowLine")->value<int>(), set.decorationValue<int>("ThrowLine"));

    std::ostringstream out;
    set.printDecoration(out, "ThrowLine");
    // An absent name prints a placeholder rather than nothing, so a mistyped name stays visible in
    // the output.
    set.printDecoration(out, "Nope");
    EXPECT_EQ(out.str(), "12(Nope unknown)");

    EXPECT_EQ(set.filledDecoration("ThrowLine"), "") << "non-string values have no filled text";
    EXPECT_EQ(set.filledDecoration("Missing"), "");
}

TEST(ExceptionDecorationTest, TemplateExpansion)
{
    ExceptionDecoration set;
    // The entry with the empty name gives "%%()%%" something to find; noEmptyName lacks it and
    // shows the placeholder for the same template.
    set << Number("Count", 3) << Text("Name", "x%%(Count)%%y") << Text("", "EMPTY");
    ExceptionDecoration noEmptyName;
    noEmptyName << Number("Count", 3);

    struct Case
    {
        const char *text;
        const char *expected;
    };
    // A placeholder runs from "%%(" to the next ")%%", and text without a complete pair stays as
    // it is. In "%%(%%(Count)%%" the name is therefore "%%(Count", which is unknown. In
    // "%%%(Count)%%%" the outer percent signs lie outside the markers and remain, giving "%3%".
    const Case cases[] = {
        {"Value %%(Count)%% of %%(Total)%%", "Value 3 of (Total unknown)"},
        {"", ""},
        {"plain text", "plain text"},
        {"%%(Count)%%%%(Count)%%", "33"},
        {"%%(Name)%%", "x%%(Count)%%y"}, // substituted values are not expanded again
        {"open %%(Count and never closed", "open %%(Count and never closed"},
        {"%%(Count)%", "%%(Count)%"},
        {"%%(", "%%("},
        {")%% before %%(Count)%%", ")%% before 3"},
        {"%%(%%(Count)%%", "(%%(Count unknown)"},
        {"%%(Count)%% then %%(Count", "3 then %%(Count"},
        {"%%(Co)%%unt)%%", "(Co unknown)unt)%%"},
        {"%%%(Count)%%%", "%3%"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(expand(set, c.text), c.expected) << "template: " << c.text;

    EXPECT_EQ(expand(noEmptyName, "%%()%%"), "( unknown)");
    EXPECT_EQ(expand(set, "%%()%%"), "EMPTY");
    // The explicit length of 14 keeps the zero byte and what follows; without it the string would
    // end after "a".
    const std::string withNul("a\0%%(Count)%%b", 14);
    // The literal is split because "\03" would be read as a single octal escape.
    EXPECT_EQ(expand(set, withNul), std::string("a\0"
                                                "3b",
                                                4));

    // filledDecoration expands a stored text with the values of the same set, so Count is found
    // and Total is not.
    set << Text("UserMessage", "Value %%(Count)%% of %%(Total)%%");
    EXPECT_EQ(set.filledDecoration("UserMessage"), "Value 3 of (Total unknown)");
}

TEST(ExceptionDecorationTest, DescriptionBlock)
{
    // With no file and line known, the second line begins with a single space whatever indentation
    // is asked for; compare the "From" line below, which follows it.
    EXPECT_EQ(describe(ExceptionDecoration(), 2), "  Threw exception of type unknown type\n"
                                                  " unknown source file at unknown line in unknown function\n");

    ExceptionDecoration fileAndLine;
    fileAndLine << Text("ThrowFile", "f") << Number("ThrowLine", 7);
    EXPECT_EQ(describe(fileAndLine, 2), "  Threw exception of type unknown type\n"
                                        "  From f:7 in unknown function\n");

    ExceptionDecoration full;
    // Class, file, line and function feed the two heading lines and are left out of the list. The
    // others come sorted by name, not in the order added: zeta goes in before Alpha but is printed
    // last.
    full << Text("ExceptionClass", "Oberline::Base::Exception") << Text("ThrowFile", "src/x.cpp")
         << Number("ThrowLine", 42) << Text("ThrowFunction", "ns::f") << Text("zeta", "z") << Number("Alpha", 1)
         << Text("UserMessage", "hello");
    EXPECT_EQ(describe(full, 0), "Threw exception of type Oberline::Base::Exception\n"
                                 "From src/x.cpp:42 in 'ns::f'\n"
                                 "Decoration is...\n"
                                 "  [Alpha] = 1\n"
                                 "  [UserMessage] = hello\n"
                                 "  [zeta] = z\n");

    // A throw-site name holding the wrong type counts as absent but is still not listed.
    ExceptionDecoration wrongTypes;
    wrongTypes << Number("ThrowFile", 1) << Text("ThrowLine", "7");
    // Both entries have throw-site names, so nothing is left to list and the "Decoration is..."
    // line is missing too.
    EXPECT_EQ(describe(wrongTypes, 1), " Threw exception of type unknown type\n"
                                       " unknown source file at unknown line in unknown function\n");

    std::ostringstream streamed;
    streamed << fileAndLine;
    // Streaming a set equals describing it with indentation 0.
    EXPECT_EQ(streamed.str(), describe(fileAndLine, 0));
}

TEST(ExceptionTest, ReportWithoutEarlierExceptions)
{
    Exception e;
    e << Text("UserMessage", "Value %%(Count)%% of %%(Total)%%") << Number("Count", 3);
    // The heading shows the message with its placeholders filled, while the decoration list keeps
    // the raw template, so both can be read from one report.
    EXPECT_EQ(e.reportText(), kBanner
                                  + "EXCEPTION REPORT\n"
                                    "  User message is 'Value 3 of (Total unknown)'\n"
                                    "  Threw exception of type unknown type\n"
                                    " unknown source file at unknown line in unknown function\n"
                                    "  Decoration is...\n"
                                    "    [Count] = 3\n"
                                    "    [UserMessage] = Value %%(Count)%% of %%(Total)%%\n"
                                  + kBanner);

    // Without a user message the line is still printed, with empty quotes, and the decoration list
    // is left out.
    EXPECT_EQ(Exception().reportText(), kBanner
                                            + "EXCEPTION REPORT\n"
                                              "  User message is ''\n"
                                              "  Threw exception of type unknown type\n"
                                              " unknown source file at unknown line in unknown function\n"
                                            + kBanner);
}

TEST(ExceptionTest, ChainOfEarlierExceptions)
{
    Exception oldest;
    oldest << Text("UserMessage", "oldest") << Text("ThrowFile", "a.cpp") << Number("ThrowLine", 1);
    Exception middle;
    middle << Text("UserMessage", "middle %%(Code)%%") << Number("Code", 9) << Text("UserSummary", "%%(Nothing)%%")
           << Text("UserTitle", "");
    // The chain is built from the oldest up: when middle is recorded below, it already has oldest
    // in its history and brings it along, so latest ends up with two entries, the most recent
    // first.
    middle.addPrevious(oldest);
    Exception latest;
    latest << Text("UserMessage", "latest");
    latest.addPrevious(middle);

    ASSERT_EQ(latest.previous().size(), 2u);
    const ExceptionDecoration &first = latest.previous().front();
    // The text is filled from middle's own values, here Code = 9, and stored under a "Filled"
    // name. latest has no Code and could not fill it afterwards.
    EXPECT_EQ(*first.decorationValue<std::string>("FilledUserMessage"), "middle 9");
    EXPECT_EQ(*first.decorationValue<std::string>("FilledUserSummary"), "(Nothing unknown)");
    // UserTitle is present but empty, UserDetail was never set; both end without a filled entry.
    EXPECT_EQ(first.findDecoration("FilledUserTitle"), nullptr) << "empty texts are not filled in";
    EXPECT_EQ(first.findDecoration("FilledUserDetail"), nullptr);

    // Each step back in the history indents by two more: the headings stand at 2, 4 and 6 spaces.
    // Filled texts appear only for the earlier exceptions, sorted in among their other values.
    EXPECT_EQ(latest.reportText(), kBanner
                                       + "EXCEPTION REPORT\n"
                                         "  User message is 'latest'\n"
                                         "  Threw exception of type unknown type\n"
                                         " unknown source file at unknown line in unknown function\n"
                                         "  Decoration is...\n"
                                         "    [UserMessage] = latest\n"
                                         "\n"
                                         "    -------\n"
                                         "    PREVIOUSLY THREW\n"
                                         "    Threw exception of type unknown type\n"
                                         " unknown source file at unknown line in unknown function\n"
                                         "    Decoration is...\n"
                                         "      [Code] = 9\n"
                                         "      [FilledUserMessage] = middle 9\n"
                                         "      [FilledUserSummary] = (Nothing unknown)\n"
                                         "      [UserMessage] = middle %%(Code)%%\n"
                                         "      [UserSummary] = %%(Nothing)%%\n"
                                         "      [UserTitle] = \n"
                                         "    -------\n"
                                         "\n"
                                         "      -------\n"
                                         "      PREVIOUSLY THREW\n"
                                         "      Threw exception of type unknown type\n"
                                         "      From a.cpp:1 in unknown function\n"
                                         "      Decoration is...\n"
                                         "        [FilledUserMessage] = oldest\n"
                                         "        [UserMessage] = oldest\n"
                                         "      -------\n"
                                       + kBanner);
}

TEST(ExceptionTest, AddPreviousEdgeCases)
{
    // A summary that expands to nothing adds no filled summary, but the
    // message is always filled in, even when empty.
    Exception earlier;
    earlier << Text("UserSummary", "");
    Exception later;
    later.addPrevious(earlier);
    ASSERT_EQ(later.previous().size(), 1u);
    // Checked with ASSERT because the next line dereferences the same lookup; EXPECT would go on
    // and read through null.
    ASSERT_NE(later.previous().front().decorationValue<std::string>("FilledUserMessage"), nullptr);
    EXPECT_EQ(*later.previous().front().decorationValue<std::string>("FilledUserMessage"), "");
    EXPECT_EQ(later.previous().front().findDecoration("FilledUserSummary"), nullptr);

    // Recording itself keeps the existing history and puts its own snapshot first.
    Exception self;
    self << Text("UserMessage", "me");
    self.addPrevious(earlier);
    // Source and target are the same object here, so its history is read and extended in one call.
    // The snapshot of self goes in front of the entry for earlier, which makes two.
    self.addPrevious(self);
    ASSERT_EQ(self.previous().size(), 2u);
    EXPECT_EQ(*self.previous().front().decorationValue<std::string>("FilledUserMessage"), "me");

    // Copies carry the history.
    const Exception copy(self);
    // Equal reports cover the values and the history in one comparison.
    EXPECT_EQ(copy.reportText(), self.reportText());
}

TEST(ExceptionTest, DecoratedThrowCarriesSiteAndClass)
{
    try {
        Oberline::Base::Testing::throwingFunction();
        // FAIL returns from the test instead of throwing, so the handler below does not catch it.
        FAIL() << "no exception";
    } catch (const Exception &e) {
        // The throw stands in this same source file, so its recorded name must equal __FILE__
        // here.
        EXPECT_EQ(*e.decorationValue<std::string>("ThrowFile"), __FILE__);
        // Only the sign is checked, so that edits above the throwing function do not break the
        // test.
        EXPECT_GT(*e.decorationValue<int>("ThrowLine"), 0);
        EXPECT_EQ(*e.decorationValue<std::string>("ThrowFunction"), "Oberline::Base::Testing::throwingFunction");
        // The handler catches the base class, yet the recorded name is that of the class thrown.
        EXPECT_EQ(*e.decorationValue<std::string>("ExceptionClass"), "Oberline::Base::Exceptions::OSException");
        EXPECT_EQ(e.userMessage(), "disk gone");
        const std::string report = e.reportText();
        EXPECT_NE(report.find("  Threw exception of type Oberline::Base::Exceptions::OSException\n"),
                  std::string::npos);
        EXPECT_NE(report.find("  From " + std::string(__FILE__) + ":"), std::string::npos);
        EXPECT_NE(report.find(" in 'Oberline::Base::Testing::throwingFunction'\n"), std::string::npos);
    }
}

TEST(ExceptionTest, CurrentExceptionCopiesAcrossARethrow)
{
    boost::exception_ptr captured;
    try {
        Oberline::Base::Testing::throwingFunction();
    } catch (...) {
        // Must be called while the handler is active; outside one there is no current exception to
        // capture. The pointer keeps the exception alive after the handler ends.
        captured = boost::current_exception();
    }
    ASSERT_TRUE(captured);
    try {
        // Always throws, so control goes on in one of the handlers below.
        boost::rethrow_exception(captured);
    } catch (const OSException &e) {
        // Reaching this handler shows that the captured exception kept its derived type, and the
        // checks show that its values came along.
        EXPECT_EQ(e.userMessage(), "disk gone");
        EXPECT_EQ(*e.decorationValue<std::string>("ThrowFunction"), "Oberline::Base::Testing::throwingFunction");
        // The only successful way out: another exception type lands in the empty handler and then
        // in FAIL.
        return;
    } catch (...) {
    }
    FAIL() << "the copy is not an OSException";
}

TEST(ExceptionTest, ClassAndFunctionNames)
{
    using Oberline::Base::NormalizeClassName;
    // Only a leading "class " is removed. "struct " stays, and so does a "class " further inside,
    // as the map example shows, where the spaces after the comma and before the '*' go.
    EXPECT_EQ(NormalizeClassName("class Oberline::Base::Exceptions::OSException"),
              "Oberline::Base::Exceptions::OSException");
    EXPECT_EQ(NormalizeClassName("struct A::B"), "struct A::B");
    EXPECT_EQ(NormalizeClassName("class std::map<int, class A *>"), "std::map<int,class A*>");
    EXPECT_EQ(NormalizeClassName("x class A"), "x class A");
    EXPECT_EQ(NormalizeClassName(""), "");
    EXPECT_EQ(Oberline::Base::ClassNameOf(typeid(OSException)), "Oberline::Base::Exceptions::OSException");

    using Oberline::Base::QualifiedFunctionName;
    // From a compiler's full signature only the qualified name should remain, without return type,
    // parameters or trailing qualifiers. The hard cases are spaces and commas inside template
    // arguments, which must not be taken for the end of the return type, and operator(), whose
    // first parentheses belong to the name. Text with unbalanced brackets comes back unchanged.
    const struct
    {
        const char *pretty;
        const char *expected;
    } cases[] = {
        {"std::string Oberline::Base::GetFullExecutablePath()", "Oberline::Base::GetFullExecutablePath"},
        {"std::__cxx11::basic_string<char> ns::f(int, char)", "ns::f"},
        {"void ns::C<int, char>::f(int) const", "ns::C<int, char>::f"},
        {"static void ns::g() [with T = int]", "ns::g"},
        {"bool ns::C::operator()(int)", "ns::C::operator()"},
        {"ns::C::C()", "ns::C::C"},
        {"int main()", "main"},
        {"const char* ns::name()", "ns::name"},
        {"", ""},
        {"unbalanced<<(", "unbalanced<<("},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QualifiedFunctionName(c.pretty), c.expected) << c.pretty;
    // Null is accepted and treated like an empty signature.
    EXPECT_EQ(QualifiedFunctionName(nullptr), "");
}

TEST(ExceptionTest, ExecutablePathOfThisProcess)
{
    // A failed lookup throws, which fails the test as well.
    const std::string path = Oberline::Base::GetFullExecutablePath();
    EXPECT_EQ(path.front(), '/');
    // Ties the test to the name of its program: renaming the test executable means changing this
    // text too.
    EXPECT_NE(path.find("OberlineBaseTest"), std::string::npos) << path;
}
