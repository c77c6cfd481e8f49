/*
 * Checks text entry from tap to finished edit: gaining and losing focus, filtering and limiting
 * what is typed, masking passwords and reporting changes. The fixture builds one field with a
 * label and a placeholder, and records each onValueChanged and onEndEdit call in changes and ends.
 * Type and Key feed the input and then run frames, so the field has handled it by the time a test
 * looks. Text goes in only after a tap has focused the field.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "tests/engine/ui_test_world.h"

namespace engine {
namespace {

class TextEntry : public ::testing::Test, protected testing::UiWorld {
protected:
    // The declaration order matters: members are initialised in this order, and shown and hint are
    // read out of field.
    InputField& field;
    Text& shown;
    Text& hint;
    std::vector<std::string> changes;
    std::vector<std::string> ends;

    // The cast is valid because MakeField puts a Text in the placeholder slot. The handlers are
    // added in the body, when changes and ends already exist.
    TextEntry() : field(MakeField()), shown(*field.textComponent.Get()), hint(static_cast<Text&>(*field.placeholder.Get())) {
        field.onValueChanged.Subscribe([this](const std::string& t) { changes.push_back(t); });
        field.onEndEdit.Subscribe([this](const std::string& t) { ends.push_back(t); });
        world.Step();
    }

    // Runs while the first member is being initialised. It may use the UiWorld base, but must not
    // touch shown, hint, changes or ends.
    InputField& MakeField() {
        GameObject& o = Box("field", {100, 300, 400, 60});
        o.AddComponent<Image>();
        InputField& f = o.AddComponent<InputField>();
        GameObject& label = Box(o, "text", {0, 0, 400, 60});
        label.AddComponent<Text>().raycastTarget = false;
        GameObject& placeholder = Box(o, "placeholder", {0, 0, 400, 60});
        placeholder.AddComponent<Text>().text = "Name";
        f.textComponent = label.GetComponent<Text>();
        f.placeholder = placeholder.GetComponent<Text>();
        return f;
    }

    void Type(std::string_view text) {
        input->TypeText(text);
        world.Step();
    }
    // The parameter type needs its namespace because this method's name hides engine::Key inside
    // the class. The key is down and up again before the frame runs, and the press must still
    // count.
    void Key(engine::Key key) {
        input->KeyDown(key);
        input->KeyUp(key);
        world.Step(2);
    }
};

TEST_F(TextEntry, ATapFocusesAndTypingGoesIn) {
    Type("ignored");  // not focused yet
    EXPECT_EQ(field.text(), "");
    Tap({150, 320});
    EXPECT_TRUE(field.isFocused());
    EXPECT_EQ(events->focusedField(), &field);
    // Focus alone does not hide the placeholder; the first text does.
    EXPECT_TRUE(hint.enabled());
    Type("Al");
    Type("ice");
    EXPECT_EQ(field.text(), "Alice");
    EXPECT_EQ(shown.text, "Alice");
    EXPECT_FALSE(hint.enabled());
    // Each call passes the whole text, not just the part that was added.
    EXPECT_EQ(changes, (std::vector<std::string>{"Al", "Alice"}));
    Key(engine::Key::Backspace);
    EXPECT_EQ(field.text(), "Alic");
    Key(engine::Key::Return);
    EXPECT_FALSE(field.isFocused());
    EXPECT_EQ(ends, std::vector<std::string>{"Alic"});
    Type("x");
    EXPECT_EQ(field.text(), "Alic");
}

TEST_F(TextEntry, ATapElsewhereEndsEditing) {
    Tap({150, 320});
    Type("Bo");
    Tap({1000, 100});
    EXPECT_FALSE(field.isFocused());
    EXPECT_EQ(ends, std::vector<std::string>{"Bo"});
    Tap({150, 320});  // on the field again: focus, no end
    // A tap on the field that already has focus must not report another end, so ends still holds
    // only "Bo".
    Tap({160, 320});
    EXPECT_TRUE(field.isFocused());
    EXPECT_EQ(ends.size(), 1u);
}

TEST_F(TextEntry, CharacterLimitCountsCharactersNotBytes) {
    field.characterLimit = 4;
    Tap({150, 320});
    // Six characters in eight bytes; the first four are kept, which take six bytes. In these
    // literals a hex escape runs on through any hex digits after it, so a letter from a to f may
    // not directly follow one.
    Type("\xC3\xA9t\xC3\xA9s!!");  // "étés!!"
    EXPECT_EQ(field.text(), "\xC3\xA9t\xC3\xA9s");
    Key(engine::Key::Backspace);
    Key(engine::Key::Backspace);
    // Each Backspace removes a whole character: first the s, then both bytes of the é.
    EXPECT_EQ(field.text(), "\xC3\xA9t");
    Type("\xE4\xBD\xA0\xE5\xA5\xBD\xE5\x95\x8A");  // three CJK characters, room for two
    EXPECT_EQ(field.text(), "\xC3\xA9t\xE4\xBD\xA0\xE5\xA5\xBD");
    // Text set by code is cut to the limit as well.
    field.SetText("abcdefg");
    EXPECT_EQ(field.text(), "abcd");
}

TEST_F(TextEntry, PasswordsShowMaskedAndThePlaceholderComesBackWhenEmpty) {
    field.contentType = InputField::ContentType::Password;
    Tap({150, 320});
    Type("s3cr\xC3\xA9t");
    EXPECT_EQ(field.text(), "s3cr\xC3\xA9t");
    // Six asterisks for seven bytes, since the é counts once.
    EXPECT_EQ(shown.text, "******");
    for (int i = 0; i < 6; ++i) Key(engine::Key::Backspace);
    EXPECT_EQ(field.text(), "");
    EXPECT_EQ(shown.text, "");
    EXPECT_TRUE(hint.enabled());
    Key(engine::Key::Backspace);  // nothing left to delete
    EXPECT_EQ(changes.back(), "");
}

TEST_F(TextEntry, ContentTypesFilterWhatGoesIn) {
    struct Case {
        InputField::ContentType type;
        std::string typed;
        std::string kept;
    };
    // Integers keep a minus only at the very front. The email row loses the second @, the repeated
    // dot, the space and the é. In the last row \xC3 is dropped because "(" cannot continue it,
    // while the "(" itself stays; \xE2\x82 is a three-byte sequence cut short.
    const std::vector<Case> cases = {
        {InputField::ContentType::Standard, "a b\tc\x7F\x01", "a bc"},
        {InputField::ContentType::IntegerNumber, "-12a3-4.5", "-12345"},
        {InputField::ContentType::IntegerNumber, "7-1", "71"},
        {InputField::ContentType::EmailAddress, "ann.o'neil@@ex..ample.com \xC3\xA9", "ann.o'neil@ex.ample.com"},
        {InputField::ContentType::Standard, "ok\xFF\xC3(\xE2\x82", "ok("},  // malformed UTF-8 is dropped
    };
    for (const Case& c : cases) {
        field.SetText("");
        field.contentType = c.type;
        // Focus carries over from one row to the next, so only the first row that finds the field
        // unfocused taps it.
        if (!field.isFocused()) Tap({150, 320});
        Type(c.typed);
        EXPECT_EQ(field.text(), c.kept) << c.typed;
    }
}

TEST_F(TextEntry, TextTypedAfterReturnInTheSameFrameIsNotForTheField) {
    Tap({150, 320});
    input->TypeText("ab");
    // All three inputs arrive before a single frame, so the field has to respect their order and
    // not just collect the frame's text.
    input->KeyDown(engine::Key::Return);
    input->TypeText("cd");
    world.Step();
    EXPECT_EQ(field.text(), "ab");
    EXPECT_EQ(ends, std::vector<std::string>{"ab"});
}

TEST_F(TextEntry, AHiddenOrLockedFieldTakesNoTyping) {
    Tap({150, 320});
    field.gameObject().SetActive(false);
    world.Step();
    EXPECT_FALSE(field.isFocused());
    // The event system must let go of the field too, not only the field of its focus.
    EXPECT_EQ(events->focusedField(), nullptr);
    EXPECT_TRUE(ends.empty());  // hiding is not an end of editing
    field.gameObject().SetActive(true);
    field.interactable = false;
    Tap({150, 320});
    EXPECT_FALSE(field.isFocused());
}

TEST_F(TextEntry, FocusMovesBetweenFields) {
    GameObject& other = Box("other", {100, 100, 400, 60});
    other.AddComponent<Image>();
    // This field has no label or placeholder, and typing into it has to work all the same.
    InputField& second = other.AddComponent<InputField>();
    world.Step();
    Tap({150, 320});
    Type("one");
    Tap({150, 120});
    EXPECT_TRUE(second.isFocused());
    EXPECT_FALSE(field.isFocused());
    EXPECT_EQ(ends, std::vector<std::string>{"one"});
    Type("two");
    EXPECT_EQ(second.text(), "two");
    EXPECT_EQ(field.text(), "one");
}

}  // namespace
}  // namespace engine
