// Reply classification and the payload splits: every piece is a part of the reply text.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/strings/text_fields.h"
#include "game/online/server_reply.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ServerReply reply = ServerReply::FromText(std::string(reinterpret_cast<const char*>(data), size));
    // The empty test comes first so that text()[0] is not read from an empty reply.
    if (reply.isErrorReply() != (!reply.text().empty() && reply.text()[0] == '-')) std::abort();
    if (reply.isTransportFailure()) std::abort();
    std::size_t pieces = 0;
    for (const auto& block : reply.Blocks()) {
        for (const auto& line : engine::Split(block, '\n')) {
            for (const auto& field : engine::Split(line, ';')) {
                // Fields must point into the reply's own buffer, not at a copy. An empty field at
                // the very end passes, since its end equals the buffer's end.
                if (field.data() < reply.text().data() || field.data() + field.size() > reply.text().data() + reply.text().size())
                    std::abort();
                ++pieces;
            }
        }
    }
    // Even empty input must yield one piece, and the three splits at least three entries together.
    if (pieces == 0 || reply.Fields().size() + reply.Lines().size() + reply.Blocks().size() < 3) std::abort();
    (void)reply.ErrorKey("player/name ");
    return 0;
}
