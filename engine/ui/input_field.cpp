/*
 * Keeps a filtered UTF-8 string and mirrors it to the text component and the placeholder. SetText
 * and ProcessTyping both add text through AppendFiltered, which decodes it, asks Accepts about the
 * characters and applies the limit. Focus is recorded both here and in EventSystem, so the methods
 * that change it update both sides. DeactivateInputField raises onEndEdit; OnDisable ends editing
 * silently.
 */
#include "engine/ui/input_field.h"

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"

namespace engine {
namespace {

// Lies above 0x10FFFF, the last Unicode code point, so it cannot be mistaken for a decoded
// character.
constexpr char32_t kInvalid = 0xFFFFFFFF;

// Reads one UTF-8 character at text[at]; advances at. Malformed bytes give kInvalid and are stepped over.
char32_t NextCodePoint(std::string_view text, std::size_t& at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    // The lead byte's high bits give the length: 110 starts two bytes, 1110 three, 11110 four. A
    // stray continuation byte gives 0.
    int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || at + static_cast<std::size_t>(length) > text.size()) {
        ++at;
        return kInvalid;
    }
    // The mask keeps the lead byte's payload: for three bytes 0x7F >> 3 is 0x0F, so E2 82 AC
    // starts as 2, becomes 0x82 and ends as 0x20AC.
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        const unsigned char next = byte(at + static_cast<std::size_t>(i));
        if ((next & 0xC0) != 0x80) {
            // Steps over the lead byte alone, so a good character right after a broken sequence is
            // still read.
            ++at;
            return kInvalid;
        }
        c = (c << 6) | (next & 0x3F);
    }
    // Indexed by length: the smallest code point that needs that many bytes. C0 80 decodes to 0,
    // below 0x80, and is refused.
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    at += static_cast<std::size_t>(length);
    if (c < kSmallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return kInvalid;  // overlong, surrogate
    return c;
}

std::size_t CountCodePoints(std::string_view text) {
    std::size_t n = 0;
    // Counts the bytes that are not continuations (10xxxxxx), so a two-byte "é" counts once.
    for (char ch : text) n += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
    return n;
}

void RemoveLastCodePoint(std::string& text) {
    while (!text.empty()) {
        // Continuation bytes come off until the lead byte has gone too; removing a single byte
        // would leave broken UTF-8.
        const bool continuation = (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80;
        text.pop_back();
        if (!continuation) break;
    }
}

bool IsAsciiAlnum(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

constexpr std::string_view kEmailSpecials = "!#$%&'*+-/=?^_`{|}~";

}  // namespace

bool InputField::Accepts(char32_t c, std::string_view before) const {
    if (c == kInvalid || c < 0x20 || c == 0x7F) return false;  // control characters never go in
    switch (contentType) {
    case ContentType::Standard:
    case ContentType::Password:
        return true;
    case ContentType::IntegerNumber:
        return (c >= '0' && c <= '9') || (c == '-' && before.empty());
    case ContentType::EmailAddress:
        if (IsAsciiAlnum(c)) return true;
        if (c == '@') return before.find('@') == std::string_view::npos;
        if (c == '.') return !before.empty() && before.back() != '.';
        // The range test must come before the cast: U+0121 cut to a char would become 0x21, '!',
        // and pass.
        return c < 0x80 && kEmailSpecials.find(static_cast<char>(c)) != std::string_view::npos;
    }
    return false;
}

bool InputField::AppendFiltered(std::string_view utf8) {
    bool changed = false;
    std::size_t count = CountCodePoints(text_);
    std::size_t at = 0;
    while (at < utf8.size()) {
        const std::size_t start = at;
        const char32_t c = NextCodePoint(utf8, at);
        // A refused character is skipped and the rest still tried: "1a2" in an IntegerNumber field
        // gives "12". The test sees text_ as it grows, so a second '@' in one paste is refused.
        if (!Accepts(c, text_)) continue;
        if (characterLimit > 0 && count >= static_cast<std::size_t>(characterLimit)) break;
        text_.append(utf8.substr(start, at - start));
        ++count;
        changed = true;
    }
    return changed;
}

void InputField::SetTextWithoutNotify(std::string_view value) {
    // Emptied first, so the limit and the position rules apply to the new value alone.
    text_.clear();
    AppendFiltered(value);
    UpdateDisplay();
}

void InputField::SetText(std::string_view value) {
    const std::string before = text_;
    SetTextWithoutNotify(value);
    // Compares the filtered result, so setting "12a" on an IntegerNumber field that holds "12"
    // notifies nobody.
    if (text_ != before) onValueChanged.Invoke(text_);
}

void InputField::ActivateInputField() {
    if (focused_ || !IsInteractable()) return;
    // The previously focused field ends its editing inside this call, before this one counts as
    // focused.
    if (EventSystem* events = world().FindService<EventSystem>()) events->SetFocus(this);
    focused_ = true;
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared before the calls below, so a nested call returns at once and onEndEdit is not raised
    // twice.
    focused_ = false;
    if (EventSystem* events = world().FindService<EventSystem>()) events->ForgetFocus(*this);
    onEndEdit.Invoke(text_);
}

void InputField::ProcessTyping(std::string_view typed) {
    if (!focused_) return;
    bool changed = false;
    std::size_t runStart = 0;
    // Runs one step past the end so that the last run is added by the same code. For "ab",
    // Backspace, "c": "ab" goes in, "b" is removed, then "c" gives "ac".
    for (std::size_t i = 0; i <= typed.size(); ++i) {
        const bool end = i == typed.size();
        const char ch = end ? '\0' : typed[i];
        const bool edit = !end && (ch == Input::kBackspaceChar || ch == Input::kReturnChar || ch == '\r');
        if (!end && !edit) continue;
        // AppendFiltered has to stand left of ||, or an earlier change would skip the call and
        // lose the run.
        changed = AppendFiltered(typed.substr(runStart, i - runStart)) || changed;
        runStart = i + 1;
        if (end) break;
        if (ch == Input::kBackspaceChar) {
            if (!text_.empty()) {
                RemoveLastCodePoint(text_);
                changed = true;
            }
            continue;
        }
        // Return: what was typed after it is not for this field.
        if (changed) {
            UpdateDisplay();
            onValueChanged.Invoke(text_);
        }
        DeactivateInputField();
        return;
    }
    if (changed) {
        UpdateDisplay();
        onValueChanged.Invoke(text_);
    }
}

void InputField::Start() {
    Selectable::Start();
    // Shows the right text and placeholder before anything is typed.
    UpdateDisplay();
}

void InputField::OnDisable() {
    Selectable::OnDisable();
    if (!focused_) return;
    focused_ = false;
    if (EventSystem* events = world().FindService<EventSystem>()) events->ForgetFocus(*this);
}

void InputField::UpdateDisplay() {
    if (Text* shown = textComponent.Get()) {
        // One star per character, not per byte, so the mask matches what was typed.
        if (contentType == ContentType::Password) shown->text.assign(CountCodePoints(text_), '*');
        else shown->text = text_;
    }
    if (Graphic* hint = placeholder.Get()) hint->SetEnabled(text_.empty());
}

}  // namespace engine
