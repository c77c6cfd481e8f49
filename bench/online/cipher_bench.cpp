// Payload cipher throughput against raw AES-256-CBC of the same library on the same data. Prints, after the
// benchmark table, the ratio raw time / cipher time per message size (1.0 = as fast as the bare cipher;
// the goal is at least 0.5 at 1 KiB).
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/figure_reporter.h"
#include "engine/crypto/payload_cipher.h"

namespace {

// The raw benchmarks put the same "Bz" before their message that is the second value here.
const engine::PayloadCipherKeys kKeys{"Bench234Abcd5678", "Bz"};
// AES-256 takes a 32-byte key and CBC a 16-byte IV. EVP_CipherInit_ex gets bare pointers with no
// lengths, so these sizes must hold.
const std::vector<std::uint8_t> kKey(32, 7);
const std::vector<std::uint8_t> kIv(16, 0);

std::string Message(std::size_t size) {
    std::string text(size, 'a');
    for (std::size_t i = 0; i < size; ++i) text[i] = static_cast<char>('a' + i % 26);
    return text;
}

// What a caller of the library does for one message without our layer: a context, one pass, done.
std::vector<std::uint8_t> RawAes(bool encrypt, const std::string& in) {
    // CBC padding adds 1 to 16 bytes, so one spare block is enough: 1026 bytes in become 1040 out,
    // within the 1042 reserved.
    std::vector<std::uint8_t> out(in.size() + 16);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int n = 0, last = 0;
    EVP_CipherInit_ex(ctx, EVP_aes_256_cbc(), nullptr, kKey.data(), kIv.data(), encrypt ? 1 : 0);
    EVP_CipherUpdate(ctx, out.data(), &n, reinterpret_cast<const unsigned char*>(in.data()), static_cast<int>(in.size()));
    // The final call writes right behind the n bytes already there. Encrypting 1026 bytes, the
    // update gives 1024 and this the padded last block of 16; decrypting those 1040, the update
    // holds the last block back and this gives its 2 bytes without the padding.
    EVP_CipherFinal_ex(ctx, out.data() + n, &last);
    EVP_CIPHER_CTX_free(ctx);
    out.resize(static_cast<std::size_t>(n + last));
    return out;
}

void BM_RawEncrypt(benchmark::State& state) {
    const std::string message = "Bz" + Message(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(RawAes(true, message));
    // Counts the message size without the two prefix bytes, the same base as BM_Encode, so the two
    // byte rates compare directly.
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_RawDecrypt(benchmark::State& state) {
    // Made with the same key and IV that the loop decrypts with, and before the loop, so
    // encryption stays out of the timing.
    const auto cipher = RawAes(true, "Bz" + Message(static_cast<std::size_t>(state.range(0))));
    const std::string bytes(cipher.begin(), cipher.end());
    for (auto _ : state) benchmark::DoNotOptimize(RawAes(false, bytes));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_Encode(benchmark::State& state) {
    const engine::PayloadCipher cipher(kKeys, engine::TextBytes::Utf8);
    const std::string message = Message(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(cipher.Encode(message, "General"));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_Decode(benchmark::State& state) {
    const engine::PayloadCipher cipher(kKeys, engine::TextBytes::Utf8);
    // The second argument must be the same here and in the timed Decode.
    const std::string encoded = cipher.Encode(Message(static_cast<std::size_t>(state.range(0))), "General");
    for (auto _ : state) benchmark::DoNotOptimize(cipher.Decode(encoded, "General"));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_DecodeAscii(benchmark::State& state) {
    const engine::PayloadCipher cipher(kKeys, engine::TextBytes::Ascii);
    const std::string encoded = cipher.Encode(Message(static_cast<std::size_t>(state.range(0))), "");
    for (auto _ : state) benchmark::DoNotOptimize(cipher.Decode(encoded, ""));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

// Each size becomes part of the run's name, as in "BM_Encode/1024". Ratio finds runs by that name,
// so a size dropped here prints as 0.00 in the table.
BENCHMARK(BM_RawEncrypt)->Arg(64)->Arg(1024)->Arg(16384);
BENCHMARK(BM_Encode)->Arg(64)->Arg(1024)->Arg(16384);
BENCHMARK(BM_RawDecrypt)->Arg(64)->Arg(1024)->Arg(16384);
BENCHMARK(BM_Decode)->Arg(64)->Arg(1024)->Arg(16384);
BENCHMARK(BM_DecodeAscii)->Arg(1024);

// Raw time / cipher time at a size, from the runs kept by the reporter; 0 when one is missing.
double Ratio(const bench::FigureReporter& reporter, const char* raw, const char* ours, const char* size) {
    const auto* r = reporter.Find(std::string(raw) + "/" + size);
    const auto* o = reporter.Find(std::string(ours) + "/" + size);
    // Both times are per iteration and in the same default unit, so the unit cancels: raw 2 and
    // cipher 4 give 0.50.
    return r && o && o->GetAdjustedRealTime() > 0 ? r->GetAdjustedRealTime() / o->GetAdjustedRealTime() : 0.0;
}

void PrintRatios(const bench::FigureReporter& reporter) {
    std::printf("\nratio to raw AES-256-CBC (raw time / cipher time; goal >= 0.5 at 1 KiB)\n");
    // Sizes are text because they are joined into run names; they must match the Arg values
    // registered above.
    for (const char* size : {"64", "1024", "16384"})
        std::printf("  %6s bytes  Encode %.2f  Decode %.2f\n", size, Ratio(reporter, "BM_RawEncrypt", "BM_Encode", size),
                    Ratio(reporter, "BM_RawDecrypt", "BM_Decode", size));
    bench::Figure("payload cipher at 1 KiB, ratio to raw AES-256-CBC", ">= 0.5",
                  bench::Format("encode %.2f, decode %.2f", Ratio(reporter, "BM_RawEncrypt", "BM_Encode", "1024"),
                                Ratio(reporter, "BM_RawDecrypt", "BM_Decode", "1024")));
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Must follow the run, which is what fills the reporter.
    PrintRatios(reporter);
    benchmark::Shutdown();
    return 0;
}
