/*
 * Turns the JSON text of a recipe into a SoundRecipe, or into one message that says where it went
 * wrong. ParseSoundRecipe makes a FieldReader for the root and one for each voice and track, and
 * they all write to the same error string; once it is set, later field reads leave their targets
 * alone. Has records the keys asked about, so Finish must come after the last read of its object.
 * Checks that span several fields come last: they settle the length and test that voices and
 * tracks fit it.
 */
#include "engine/audio/synth/sound_recipe.h"

#include <algorithm>
#include <cmath>
#include <set>

#include <nlohmann/json.hpp>

namespace engine {
namespace {

using Json = nlohmann::json;

// The error for a recipe that is too long spells this number out, so the two have to change
// together.
constexpr double kMaxSeconds = 60;

// A number as a reader writes it: 0.5, 4, 1.25 (no trailing zeros).
std::string Format(double v) {
    // std::to_string writes six decimals: 0.5 arrives as "0.500000" and leaves as "0.5"; 4 becomes
    // "4." once its zeros go, and then "4".
    std::string text = std::to_string(v);
    text.erase(text.find_last_not_of('0') + 1);
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

// Reads the fields of one JSON object, checking types and ranges; the first problem becomes the error
// (named by where it is: "voices[2].duration") and later reads do nothing. Finish refuses unknown fields,
// so a misspelt field name is an error instead of a silent default.
class FieldReader {
public:
    FieldReader(const Json& object, std::string where, std::string& error)
        : object_(object), where_(std::move(where)), error_(error) {
        // An empty key puts the blame on the object itself, as in "voices[2] must be an object".
        if (error_.empty() && !object_.is_object()) Fail("", "must be an object");
    }

    bool ok() const { return error_.empty(); }
    // The key is recorded even if the field is absent or an error is already set. Asking for a
    // field is what makes it known to Finish, so a new field needs no separate list.
    bool Has(const char* key) {
        seen_.insert(key);
        return ok() && object_.is_object() && object_.contains(key);
    }

    template <class T>
    void Number(const char* key, T& out, double min, double max, bool minExclusive = false) {
        // An absent field leaves out untouched, so the caller's default stands.
        if (!Has(key)) return;
        const Json& value = object_.at(key);
        if (!value.is_number()) return Fail(key, "must be a number");
        const double v = value.get<double>();
        // With minExclusive the lower bound itself is refused: a duration of 0 fails while 0.001
        // passes.
        if (!std::isfinite(v) || v < min || v > max || (minExclusive && v == min))
            return Fail(key, "must be " + Range(min, max, minExclusive) + " (is " + value.dump() + ")");
        out = static_cast<T>(v);
    }
    void Integer(const char* key, int& out, int min, int max) {
        if (!Has(key)) return;
        const Json& value = object_.at(key);
        // This goes by how the number is written: 2 passes, while 2.0 is read as a floating-point
        // value and refused.
        if (!value.is_number_integer()) return Fail(key, "must be a whole number");
        // Read as 64 bits and checked before narrowing, so 3000000000 is refused instead of
        // wrapping into an int.
        const auto v = value.get<std::int64_t>();
        if (v < min || v > max) return Fail(key, "must be " + Range(min, max, false) + " (is " + value.dump() + ")");
        out = static_cast<int>(v);
    }
    void Bool(const char* key, bool& out) {
        if (!Has(key)) return;
        const Json& value = object_.at(key);
        if (!value.is_boolean()) return Fail(key, "must be true or false");
        out = value.get<bool>();
    }
    std::optional<std::string> Text(const char* key) {
        if (!Has(key)) return std::nullopt;
        const Json& value = object_.at(key);
        if (!value.is_string()) {
            Fail(key, "must be a text");
            return std::nullopt;
        }
        return value.get<std::string>();
    }
    // A text, or a list of texts (a line per phrase) joined by spaces.
    std::optional<std::string> TextOrLines(const char* key) {
        if (!Has(key)) return std::nullopt;
        const Json& value = object_.at(key);
        if (value.is_string()) return value.get<std::string>();
        std::string joined;
        if (value.is_array()) {
            for (const Json& line : value) {
                if (!line.is_string()) break;
                joined += line.get<std::string>();
                // The space keeps the last token of one line apart from the first of the next:
                // ["C4 -", "E4"] gives "C4 - E4 ".
                joined += ' ';
            }
            // The loop above also stops at an item that is not text, so the list is tested again
            // before the joined text counts. An empty list gives an empty text, which is then for
            // the caller to judge.
            if (std::all_of(value.begin(), value.end(), [](const Json& line) { return line.is_string(); })) return joined;
        }
        Fail(key, "must be a text or a list of texts");
        return std::nullopt;
    }
    // A note name field, as a MIDI number.
    void Note(const char* key, std::optional<int>& out) {
        const auto name = Text(key);
        if (!name) return;
        // A bad name empties out and sets the error, so a caller that tests out treats it like an
        // absent field.
        out = NotePatterns::ParseNoteName(*name);
        if (!out) Fail(key, "'" + *name + "' is not a note name such as A4, C#5 or Bb3");
    }
    const Json* Array(const char* key) {
        if (!Has(key)) return nullptr;
        const Json& value = object_.at(key);
        if (!value.is_array()) {
            Fail(key, "must be a list");
            return nullptr;
        }
        return &value;
    }

    void Fail(std::string_view key, std::string_view why) {
        // The first problem wins. Callers may go on reading after a failure without replacing the
        // message.
        if (!ok()) return;
        error_ = where_;
        // The dot appears only below the root: "voices[2].duration", but plain "tempo".
        if (!key.empty()) error_ += (where_.empty() ? "" : ".") + std::string(key);
        if (error_.empty()) error_ = "the recipe";
        error_ += " " + std::string(why);
    }
    std::string Path(std::string_view key, std::size_t index) const {
        return (where_.empty() ? "" : where_ + ".") + std::string(key) + "[" + std::to_string(index) + "]";
    }

    void Finish() {
        if (!ok()) return;
        seen_.insert("comment");  // free text for whoever reads the recipe
        for (const auto& [key, value] : object_.items()) {
            if (!seen_.contains(key)) return Fail(key, "is not a field this recipe format knows");
        }
    }

private:
    static std::string Range(double min, double max, bool minExclusive) {
        return std::string(minExclusive ? "above " : "from ") + Format(min) + (minExclusive ? " up to " : " to ") +
               Format(max);
    }

    // The JSON value and the error are held by reference and must outlive the reader.
    const Json& object_;
    std::string where_;
    std::string& error_;
    std::set<std::string, std::less<>> seen_;
};

void ReadTone(FieldReader& in, Tone& tone) {
    if (const auto wave = in.Text("wave")) {
        static const std::pair<const char*, Wave> kWaves[] = {{"square", Wave::Square}, {"triangle", Wave::Triangle},
                                                              {"sine", Wave::Sine},     {"saw", Wave::Saw},
                                                              {"noise", Wave::Noise}};
        bool known = false;
        for (const auto& [name, value] : kWaves) {
            if (*wave == name) tone.wave = value, known = true;
        }
        if (!known) in.Fail("wave", "'" + *wave + "' is not one of square, triangle, sine, saw, noise");
    }
    in.Number("duty", tone.duty, 0.01, 0.99);
    in.Number("gain", tone.gain, 0, 4);
    in.Number("attack", tone.attack, 0, 10);
    in.Number("decay", tone.decay, 0, 10);
    in.Number("sustain", tone.sustain, 0, 1);
    in.Number("release", tone.release, 0, 10);
    in.Number("vibratoRate", tone.vibratoRate, 0, 50);
    in.Number("vibratoDepth", tone.vibratoDepth, 0, 12);
    in.Number("lowpass", tone.lowpass, 20, 20000);
    in.Number("lowpassTo", tone.lowpassTo, 20, 20000);
    in.Number("highpass", tone.highpass, 20, 20000);
    // Accepted values start at 20, so a lowpass of 0 can only be the one the tone came with,
    // meaning that none was read.
    if (tone.lowpassTo > 0 && tone.lowpass == 0) in.Fail("lowpassTo", "needs a lowpass to sweep from");
}

// A pitch given in Hz (hzKey) or as a note name (noteKey), not both.
void ReadPitch(FieldReader& in, const char* hzKey, const char* noteKey, double& out) {
    // Both keys are asked for before any return, so Finish knows them both.
    const bool hasHz = in.Has(hzKey);
    std::optional<int> note;
    in.Note(noteKey, note);
    if (hasHz && note) return in.Fail(hzKey, std::string("and ") + noteKey + " cannot both be given");
    // If a note was given there is no Hz field here, so this read changes nothing and the note
    // sets the pitch below: "A4" gives 440. Note names need no range check, as they run from about
    // 15 Hz (Cb0) to 16744 Hz (B#9).
    in.Number(hzKey, out, 1, 20000);
    if (note) out = NotePatterns::Frequency(*note);
}

void ReadVoice(FieldReader& in, SynthVoice& voice) {
    ReadTone(in, voice.tone);
    in.Number("start", voice.start, 0, kMaxSeconds);
    in.Number("duration", voice.duration, 0, kMaxSeconds, true);
    ReadPitch(in, "freq", "note", voice.frequency);
    ReadPitch(in, "to", "toNote", voice.frequencyTo);
    if (const auto sweep = in.Text("sweep")) {
        // "exp" is accepted and changes nothing, since it is what a voice without the linear flag
        // means.
        if (*sweep == "linear") voice.linearSweep = true;
        else if (*sweep != "exp") in.Fail("sweep", "'" + *sweep + "' is not one of exp, linear");
    }
    in.Integer("repeat", voice.repeat, 1, 64);
    in.Number("every", voice.every, 0, kMaxSeconds);
    in.Number("repeatPitch", voice.repeatPitch, 0.125, 8);
    in.Number("repeatGain", voice.repeatGain, 0, 4);
    // Tested after all fields are read, because the need for a pitch depends on the wave; noise
    // may go without one.
    if (in.ok() && voice.tone.wave != Wave::Noise && voice.frequency == 0)
        in.Fail("", "needs a pitch: freq (Hz) or note (a note name)");
    if (in.ok() && voice.frequencyTo > 0 && voice.frequency == 0) in.Fail("to", "needs a starting freq or note");
    // The range of "every" admits 0 for a voice that plays once; with two or more repeats 0 would
    // start them all together.
    if (in.ok() && voice.repeat > 1 && voice.every <= 0) in.Fail("every", "must be above 0 when a voice repeats");
}

void ReadTrack(FieldReader& in, SynthTrack& track) {
    ReadTone(in, track.tone);
    // Zero is excluded because the final check divides by the pattern's length in beats, which is
    // its step count times this value.
    in.Number("step", track.step, 0, 16, true);
    in.Number("gate", track.gate, 0, 1, true);
    in.Integer("transpose", track.transpose, -48, 48);
    std::optional<int> hit;
    in.Note("hitNote", hit);
    // Read through an optional, so that an absent field keeps the track's own default.
    if (hit) track.hitNote = *hit;
    in.Number("bend", track.bend, -48, 48);
    // Asked separately so that a missing pattern gets its own message. If Has is false because of
    // an earlier error, this Fail does nothing and the earlier message stays.
    if (!in.Has("pattern")) return in.Fail("pattern", "is missing");
    const auto text = in.TextOrLines("pattern");
    if (!text) return;
    auto parsed = NotePatterns::Parse(*text);
    if (!parsed) return in.Fail("pattern", parsed.error);
    track.pattern = std::move(*parsed.pattern);
}

}  // namespace

SoundRecipeResult ParseSoundRecipe(std::string_view text) {
    Json root;
    try {
        root = Json::parse(text);
    } catch (const Json::parse_error& e) {
        std::string why = e.what();
        // The library opens its messages with a bracketed exception id; cutting through "] "
        // leaves the readable part with its position.
        if (const auto bracket = why.find("] "); why.starts_with("[json.exception") && bracket != std::string::npos)
            why.erase(0, bracket + 2);
        return {std::nullopt, "the recipe is not JSON: " + why};
    }

    SoundRecipe recipe;
    std::string error;
    FieldReader in(root, "", error);
    in.Number("length", recipe.length, 0, kMaxSeconds, true);
    in.Number("tempo", recipe.tempo, 30, 300);
    in.Number("beats", recipe.beats, 0, 512, true);
    in.Bool("loop", recipe.loop);
    in.Number("gain", recipe.gain, 0, 4);
    if (in.Has("seed")) {
        int seed = 1;
        // The upper limit is the largest 32-bit int, so the cast to unsigned below keeps the
        // value.
        in.Integer("seed", seed, 1, 2147483647);
        recipe.seed = static_cast<std::uint32_t>(seed);
    }
    if (const Json* variants = in.Array("variants")) {
        if (variants->size() > 16) in.Fail("variants", "may list at most 16 shifts");
        for (const Json& v : *variants) {
            // The type test has to come first, because get<double> throws on a text or a list.
            if (!v.is_number() || std::abs(v.get<double>()) > 24) {
                in.Fail("variants", "must list semitone shifts from -24 to 24");
                break;
            }
            recipe.variants.push_back(v.get<double>());
        }
    }
    if (const Json* voices = in.Array("voices")) {
        // The child readers share the error string, so in.ok() turns false when a voice fails and
        // the loop stops there.
        for (std::size_t i = 0; i < voices->size() && in.ok(); ++i) {
            FieldReader voiceIn((*voices)[i], in.Path("voices", i), error);
            SynthVoice voice;
            ReadVoice(voiceIn, voice);
            // Must follow ReadVoice, or the voice's own fields would be reported as unknown.
            voiceIn.Finish();
            recipe.voices.push_back(std::move(voice));
        }
    }
    if (const Json* tracks = in.Array("tracks")) {
        for (std::size_t i = 0; i < tracks->size() && in.ok(); ++i) {
            FieldReader trackIn((*tracks)[i], in.Path("tracks", i), error);
            SynthTrack track;
            ReadTrack(trackIn, track);
            trackIn.Finish();
            recipe.tracks.push_back(std::move(track));
        }
    }
    in.Finish();
    if (!error.empty()) return {std::nullopt, error};

    // The whole: a length from exactly one source, something to hear, and everything inside the length.
    const bool timedInBeats = recipe.tempo > 0 || recipe.beats > 0;
    if (timedInBeats && (recipe.tempo == 0 || recipe.beats == 0))
        return {std::nullopt, "the recipe needs both tempo and beats to be timed in beats"};
    if (timedInBeats && recipe.length > 0)
        return {std::nullopt, "the recipe gives its length twice: either length, or tempo and beats"};
    // 8 beats at a tempo of 120 last 8 * 60 / 120 = 4 seconds.
    if (timedInBeats) recipe.length = recipe.beats * 60.0 / recipe.tempo;
    if (recipe.length <= 0) return {std::nullopt, "the recipe needs a length (seconds), or tempo and beats"};
    // This catches lengths worked out from beats; a written length was already limited when it was
    // read.
    if (recipe.length > kMaxSeconds) return {std::nullopt, "the recipe is longer than 60 seconds"};
    if (recipe.voices.empty() && recipe.tracks.empty())
        return {std::nullopt, "the recipe needs at least one voice or track"};
    if (!recipe.tracks.empty() && recipe.tempo == 0)
        return {std::nullopt, "tracks need the recipe's tempo and beats"};
    for (std::size_t i = 0; i < recipe.voices.size(); ++i) {
        const SynthVoice& v = recipe.voices[i];
        // Tests the start of the last repeat: start 0.5 with 3 repeats every 0.25 gives 0.5 + 2 *
        // 0.25 = 1, which is too late in a sound of 1 second. Durations are not tested, so a voice
        // may run past the end.
        if (v.start + (v.repeat - 1) * v.every >= recipe.length)
            return {std::nullopt, "voices[" + std::to_string(i) + "] starts after the end of the sound"};
    }
    for (std::size_t i = 0; i < recipe.tracks.size(); ++i) {
        const SynthTrack& t = recipe.tracks[i];
        // 16 steps of 0.25 beats make 4 beats; a recipe of 16 beats holds that 4 times, while one
        // of 6 beats gives 1.5 and is refused.
        const double patternBeats = t.pattern.steps * t.step;
        const double times = recipe.beats / patternBeats;
        // The tolerance absorbs rounding from steps such as 0.1. The second test refuses a pattern
        // so much longer than the recipe that the ratio would pass as a whole 0.
        if (std::abs(times - std::round(times)) > 1e-6 || std::round(times) < 1)
            return {std::nullopt, "tracks[" + std::to_string(i) + "].pattern lasts " + Format(patternBeats) +
                                      " beats, which does not fill the recipe's " + Format(recipe.beats) +
                                      " beats a whole number of times"};
    }
    return {std::move(recipe), {}};
}

}  // namespace engine
