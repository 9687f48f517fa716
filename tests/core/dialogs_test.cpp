/*
 * Queues answers in advance, opens dialogs and checks what their callbacks receive and which
 * questions were recorded. The callbacks run before the dialog call returns, so results can be
 * read on the next line. The name prompt is tested on top of this: it trims the typed text,
 * reports an empty or unchanged name as no answer, and after a refusal by the caller's check shows
 * a toast and asks again.
 */
#include "engine/core/scripted_dialogs.h"

#include <optional>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/ask_name.h"
#include "engine/core/clock.h"
#include "engine/core/toast.h"

namespace vantor {
namespace {

TEST(ScriptedDialogs, AnswersInOrderAndRecordsTheQuestions) {
  ScriptedDialogs d;
  d.scriptConfirm(true);
  d.scriptIndex(1);
  d.scriptText("Cell 2");
  d.scriptNumber(42.5);
  d.scriptCancel();

  std::optional<bool> confirmed;
  std::optional<std::size_t> chosen;
  std::optional<std::string> text;
  // Starts with a value, like picked below, so that a callback that never ran cannot pass: picked
  // must go from 7 to nullopt through the scripted cancel.
  std::optional<double> number = 0;
  std::optional<std::size_t> picked = 7;
  d.confirm({"Unsaved changes", "\"Cell\" has unsaved changes. Discard them?", "Discard changes", true},
            [&](bool yes) { confirmed = yes; });
  d.choose({"Save changes?", "\"Cell\" has unsaved changes.", {{"Cancel"}, {"Don't save"}, {"Save"}}},
           [&](std::optional<std::size_t> i) { chosen = i; });
  d.ask({"Rename the station", "Cell", "Rename"}, [&](std::optional<std::string> s) { text = s; });
  d.askNumber({"Speed", "TCP speed in mm/s", 100, 1, 1000, 0, "mm/s"}, [&](std::optional<double> v) { number = v; });
  d.pick({"Tool", {"Gripper", "Pointer"}, 0}, [&](std::optional<std::size_t> i) { picked = i; });

  EXPECT_EQ(confirmed, true);
  EXPECT_EQ(chosen, 1u);
  EXPECT_EQ(text, "Cell 2");
  EXPECT_EQ(number, 42.5);
  EXPECT_EQ(picked, std::nullopt);
  ASSERT_EQ(d.questions().size(), 5u);
  EXPECT_EQ(d.questions()[0].kind, DialogKind::confirm);
  EXPECT_EQ(d.questions()[0].options.back(), "Discard changes");
  EXPECT_EQ(d.questions()[1].options, (std::vector<std::string>{"Cancel", "Don't save", "Save"}));
  EXPECT_EQ(d.questions()[2].text, "Cell");
  EXPECT_EQ(d.questions()[3].number, 100);
  EXPECT_EQ(d.questions()[4].options.size(), 2u);
  EXPECT_EQ(d.unanswered(), 0u);
}

TEST(ScriptedDialogs, AnEmptyScriptCancelsAndAWrongOneIsAFault) {
  ScriptedDialogs d;
  bool confirmed = true;
  // With nothing queued the answer is a cancel, which confirm reports as false; the variable
  // starts as true to show that the callback ran.
  d.confirm({"Delete", "Sure?"}, [&](bool yes) { confirmed = yes; });
  EXPECT_FALSE(confirmed);

  d.scriptText("yes");
  EXPECT_THROW(d.confirm({"Delete", "Sure?"}, [](bool) {}), std::logic_error);
  // Two buttons allow the indexes 0 and 1, so 3 is a mistake in the script and must throw rather
  // than pass as a cancel.
  d.scriptIndex(3);
  EXPECT_THROW(d.choose({"Save changes?", "", {{"Cancel"}, {"Save"}}}, [](std::optional<std::size_t>) {}),
               std::logic_error);
}

class AskNameTest : public ::testing::Test {
protected:
  std::optional<std::string> run(AskNameRequest request) {
    // A text that differs from nullopt, so a callback that never ran is not mistaken for a cancel.
    std::optional<std::string> result = "not answered";
    askName(dialogs, toast, std::move(request), [&](std::optional<std::string> name) { result = name; });
    return result;
  }

  ScriptedDialogs dialogs;
  // Must stay above toast, which is built from it.
  Clock clock;
  Toast toast{clock};
};

TEST_F(AskNameTest, TrimsAndRefusesEmptyOrUnchangedNames) {
  // The suggested name is "p10" in each case. Typing it back, even with blanks around it, means no
  // change for a rename, but is a valid choice when isNew is set.
  const struct {
    const char* typed;
    bool isNew;
    std::optional<std::string> expected;
  } cases[] = {
      {"  p20 \t", false, "p20"},
      {"   ", false, std::nullopt},
      {"p10", false, std::nullopt},
      {" p10 ", false, std::nullopt},
      {"p10", true, "p10"},
  };
  for (const auto& c : cases) {
    dialogs.scriptText(c.typed);
    EXPECT_EQ(run({"Rename target", "p10", "Rename", {}, c.isNew}), c.expected) << c.typed;
  }
  dialogs.scriptCancel();
  EXPECT_EQ(run({"Rename target", "p10"}), std::nullopt);
}

TEST_F(AskNameTest, ARefusedNameWarnsAndAsksAgainWithWhatWasTyped) {
  auto check = [](const std::string& name) -> std::optional<std::string> {
    if (name == "home") return "A target named home exists already.";
    return std::nullopt;
  };
  dialogs.scriptText(" home ");
  dialogs.scriptText("home2");
  EXPECT_EQ(run({"New target", "p1", "OK", check, true}), "home2");
  ASSERT_EQ(dialogs.questions().size(), 2u);
  EXPECT_EQ(dialogs.questions()[0].text, "p1");
  // The check saw the trimmed "home", or it would not have refused it; the second question offers
  // the raw text, blanks included.
  EXPECT_EQ(dialogs.questions()[1].text, " home ");
  ASSERT_EQ(toast.items().size(), 1u);
  EXPECT_EQ(toast.items()[0].text, "A target named home exists already.");
  EXPECT_EQ(toast.items()[0].kind, "warn");
}

}  // namespace
}  // namespace vantor
