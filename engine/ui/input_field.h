// A one-line text entry: a tap focuses it, typed text goes in (filtered by the content type, cut at the
// character limit), Backspace deletes the last character and Return ends editing. Passwords show as '*'.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/event.h"
#include "engine/core/handle.h"
#include "engine/ui/selectable.h"

namespace engine {

class Graphic;
class Text;

class InputField : public Selectable {
public:
    enum class ContentType {
        Standard,       // any printable character
        Password,       // any printable character, shown masked
        EmailAddress,   // letters, digits, one '@', no two '.' in a row, and the other characters e-mail allows
        IntegerNumber,  // digits with an optional leading '-'
    };

    WeakRef<Text> textComponent;   // shows the text
    WeakRef<Graphic> placeholder;  // shown while the text is empty
    int characterLimit = 0;        // in characters (not bytes); 0 means no limit
    ContentType contentType = ContentType::Standard;
    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;  // editing ended: Return, a tap elsewhere, or focus given away

    const std::string& text() const { return text_; }
    // Filtered and cut like typing; onValueChanged when the text changes.
    void SetText(std::string_view value);
    void SetTextWithoutNotify(std::string_view value);

    bool isFocused() const { return focused_; }
    void ActivateInputField();    // takes the keyboard (when interactable)
    void DeactivateInputField();  // ends editing: onEndEdit

    // Typed UTF-8 text of a frame; Input::kBackspaceChar deletes, Input::kReturnChar ends editing.
    void ProcessTyping(std::string_view typed);

protected:
    void Start() override;
    void OnDisable() override;  // a hidden field stops editing without onEndEdit
    void OnClick() override { ActivateInputField(); }

private:
    friend class EventSystem;
    bool Accepts(char32_t c, std::string_view before) const;
    // Appends what the content type and the limit allow; true when anything was added.
    bool AppendFiltered(std::string_view utf8);
    void UpdateDisplay();

    std::string text_;
    bool focused_ = false;
};

}  // namespace engine
