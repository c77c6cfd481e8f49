// The run and total texts of a result upload, as the server reads them: the input is taken as the plain
// fields and as the ciphered text; anything reads or is refused without harm, and a run that reads is
// judged within 64 bits.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "server/services/result_texts.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using server::ResultTexts;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const engine::PayloadCipherKeys keys{"AbCdEfGh12345678", "fb"};

    if (const auto run = ResultTexts::ReadRunFields(text, 1700000000)) {
        if (run->endTime != 1700000000 || run->digest.size() != 64 || !(run->distance >= 0)) std::abort();
        (void)ResultTexts::IsPlausibleRun(*run);
        if (ResultTexts::MaxScore(run->distance) < ResultTexts::MaxPickups(run->distance)) std::abort();
    }
    if (const auto total = ResultTexts::ReadTotalFields(text, 700)) {
        if (total->increment != 700 || total->sequence < 700 || total->device.empty()) std::abort();
    }
    (void)ResultTexts::ReadRunText(keys, text);
    (void)ResultTexts::ReadTotalText(keys, text, 700);

    // The same fields signed as the game signs them read back to the same run.
    const engine::PayloadCipher cipher(keys, engine::TextBytes::Utf8);
    bool ascii = true;
    for (char c : text) ascii = ascii && c >= 0x20 && c < 0x7F;
    std::string signedText = cipher.Encode(text, "1700000000");
    if (ascii && signedText.size() > 32) {
        signedText.insert(32, "1700000000");
        const auto direct = ResultTexts::ReadRunFields(text, 1700000000);
        const auto read = ResultTexts::ReadRunText(keys, signedText);
        if (direct && text.size() + 3 < ResultTexts::kMaxTextLength / 2 && (!read || read->digest != direct->digest))
            std::abort();
    }
    return 0;
}
