// The desktop's local ad network: its settings file, the seeded fills and failures, the load delay, one
// full-screen ad at a time, a video's reward only at its end, the interstitial's countdown, and ads that
// outlive their network or are destroyed with notices pending.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>

#include "engine/ads/local_ad_network.h"
#include "engine/core/world.h"

namespace {

using engine::LocalAdNetwork;
using engine::LocalAdSettings;

// The expectations on the shipped file pin its contents: three creatives, the first coloured
// 0x2f6fb5. Editing ads.json in the content folder means editing them here too.
TEST(LocalAdSettings, TheShippedFileReadsAndEveryBadValueIsRefusedWithItsReason) {
    std::string error;
    const auto shipped = LocalAdSettings::Load(std::string(FLOEBOLT_SOURCE_CONTENT_DIR) + "/ads.json", error);
    ASSERT_TRUE(shipped) << error;
    EXPECT_EQ(shipped->creatives.size(), 3u);
    EXPECT_EQ(shipped->creatives[0].colour, 0x2f6fb5u);

    const auto read = LocalAdSettings::Parse(R"({"fillRate": 0, "videoSeconds": 3, "seed": 9})", error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->fillRate, 0);
    EXPECT_EQ(read->videoSeconds, 3);
    EXPECT_EQ(read->seed, 9u);
    EXPECT_EQ(read->loadSeconds, LocalAdSettings{}.loadSeconds) << "what is not given keeps its default";

    struct Case {
        const char* json;
        const char* reason;  // a part of the error
    };
    // Each row pairs one JSON text with a fragment its error must contain, so the rest of the
    // wording may change freely. The row with "fillrate" shows that key names are case-sensitive,
    // since "fillRate" is accepted above.
    const Case cases[] = {
        {"[1]", "one JSON object"},
        {"{", "one JSON object"},
        {R"({"fillrate": 1})", "unknown key"},
        {R"({"fillRate": 1.5})", "fillRate"},
        {R"({"failRate": -0.1})", "failRate"},
        {R"({"loadSeconds": "1"})", "loadSeconds"},
        {R"({"videoSeconds": 601})", "videoSeconds"},
        {R"({"seed": -1})", "seed"},
        {R"({"creatives": []})", "creatives"},
        {R"({"creatives": [1]})", "creative"},
        {R"({"creatives": [{"title": "a", "colour": "blue"}]})", "colour"},
        {R"({"creatives": [{"title": "a", "size": 3}]})", "unknown creative key"},
    };
    for (const Case& c : cases) {
        // Neighbouring rows can expect the same fragment, as the first two do. Clearing the string
        // keeps one row's message from satisfying the next row's check.
        error.clear();
        EXPECT_FALSE(LocalAdSettings::Parse(c.json, error)) << c.json;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.json << " -> " << error;
    }
    // The 81 characters are spliced between two raw strings, the second of which closes the title,
    // the creative, the array and the object. Only the refusal is checked here, not its message.
    const std::string longTitle = R"({"creatives": [{"title": ")" + std::string(81, 'x') + R"("}]})";
    EXPECT_FALSE(LocalAdSettings::Parse(longTitle, error));
    EXPECT_FALSE(LocalAdSettings::Load("/no/such/ads.json", error));
}

// Members are destroyed in reverse order, so the network goes before the world it was built on. A
// test must call Make before Seconds or Fills, because both dereference the network pointer.
struct AdNetworkStandIn : ::testing::Test {
    engine::World world;
    std::unique_ptr<LocalAdNetwork> network;

    // Settings come by value, so a test can alter its own copy and call this again. The
    // replacement is built before the old network is destroyed, so both briefly share the world.
    void Make(LocalAdSettings settings) { network = std::make_unique<LocalAdNetwork>(world, std::move(settings)); }
    void Seconds(double seconds) {
        // Sixty frames count as one second. Adding 0.5 rounds to the nearest frame, so a product
        // falling just under a whole number does not lose one: 1.9 s gives 114 frames.
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) {
            world.Step();
            network->BeginFrame();
        }
    }
    // Loads `count` videos one after the other; "+" for each filled, "-" for each refused.
    std::string Fills(int count) {
        std::string out;
        for (int i = 0; i < count; ++i) {
            auto ad = network->CreateRewarded("unit");
            ad->OnLoaded.Subscribe([&](const std::string&) { out += '+'; });
            ad->OnFailedToLoad.Subscribe([&](const std::string&) { out += '-'; });
            ad->Load();
            // The ad dies at the end of this pass, and a destroyed ad hears no answer, so the wait
            // must outlast the load delay. With a delay of 0.1 s it runs 9 frames, 3 more than the
            // 6 needed.
            Seconds(network->settings().loadSeconds + 0.05);
        }
        return out;
    }
};

TEST_F(AdNetworkStandIn, FillsFollowTheRateAndTheSameSeedGivesTheSameFills) {
    LocalAdSettings settings;
    settings.fillRate = 0.5;
    settings.loadSeconds = 0.1;
    Make(settings);
    const std::string first = Fills(200);
    const auto filled = std::count(first.begin(), first.end(), '+');
    // At a rate of 0.5, 200 loads fill 100 times on average with a standard deviation of about 7,
    // so these bounds lie more than four deviations out.
    EXPECT_GT(filled, 70);
    EXPECT_LT(filled, 130);
    // A new network with the same settings starts its draws afresh, so the whole string must
    // match, not just the number of fills.
    Make(settings);
    EXPECT_EQ(Fills(200), first);
    settings.fillRate = 0;
    Make(settings);
    EXPECT_EQ(Fills(5), "-----");
    settings.fillRate = 1;
    Make(settings);
    EXPECT_EQ(Fills(5), "+++++");
}

TEST_F(AdNetworkStandIn, ALoadAnswersAfterItsDelayAndAFailureSaysWhy) {
    LocalAdSettings settings;
    settings.loadSeconds = 2;
    settings.failRate = 1;
    Make(settings);
    auto ad = network->CreateInterstitial("unit");
    std::string reason;
    ad->OnFailedToLoad.Subscribe([&](const std::string& why) { reason = why; });
    ad->Load();
    // The delay of 2 s is 120 frames. The checks bracket it, at 114 frames and again at 126.
    Seconds(1.9);
    EXPECT_EQ(reason, "");
    Seconds(0.2);
    EXPECT_EQ(reason, "Network error");
    EXPECT_FALSE(ad->IsLoaded());
    ad->Show();
    EXPECT_EQ(network->showing(), nullptr) << "an ad that did not load cannot be shown";
}

TEST_F(AdNetworkStandIn, AVideoRewardsOnlyAtItsEndAndAnInterstitialClosesOnlyAfterItsCountdown) {
    LocalAdSettings settings;
    settings.loadSeconds = 0;
    settings.videoSeconds = 10;
    settings.interstitialCloseSeconds = 4;
    Make(settings);
    // Every notice appends its own word, so comparing the whole string checks order and repeats as
    // well as presence.
    std::string log;
    auto video = network->CreateRewarded("video");
    auto inter = network->CreateInterstitial("inter");
    video->OnUserEarnedReward.Subscribe([&] { log += "reward "; });
    video->OnClosed.Subscribe([&] { log += "video-closed "; });
    inter->OnClosed.Subscribe([&] { log += "inter-closed "; });
    video->Load();
    inter->Load();
    Seconds(0.1);
    ASSERT_TRUE(video->IsLoaded() && inter->IsLoaded());

    video->Show();
    inter->Show();  // one full-screen ad at a time: refused, stays loaded
    ASSERT_NE(network->showing(), nullptr);
    EXPECT_EQ(network->showing()->unitId, "video");
    EXPECT_TRUE(inter->IsLoaded());
    EXPECT_FALSE(video->IsLoaded()) << "a shown ad is used up";
    Seconds(9.5);
    EXPECT_EQ(log, "");
    // 9.5 of the 10 seconds have run. The tolerance of 0.05 s allows for three frames.
    EXPECT_NEAR(network->SecondsLeft(), 0.5, 0.05);
    Seconds(0.6);
    // The reward arrives when the video's time is up, at 10.1 s here, without waiting for Close;
    // the closed notice is still absent.
    EXPECT_EQ(log, "reward ");
    network->Close();
    EXPECT_EQ(network->showing(), nullptr);
    // The screen is free as soon as Close returns, but the log is read only after a few frames, in
    // which the closed notice can be delivered.
    Seconds(0.05);
    EXPECT_EQ(log, "reward video-closed ");

    // The interstitial is still loaded from the start of the test, as its refused Show did not use
    // it up, so no second Load is needed.
    inter->Show();
    EXPECT_FALSE(network->CanClose());
    network->Close();  // before the countdown: nothing
    Seconds(3.9);
    EXPECT_NE(network->showing(), nullptr);
    Seconds(0.2);
    EXPECT_TRUE(network->CanClose());
    network->Close();
    Seconds(0.05);
    EXPECT_EQ(log, "reward video-closed inter-closed ");

    auto early = network->CreateRewarded("video");
    early->OnUserEarnedReward.Subscribe([&] { log += "never "; });
    early->OnClosed.Subscribe([&] { log += "early-closed "; });
    early->Load();
    Seconds(0.1);
    early->Show();
    Seconds(3);
    network->Close();
    // Closing came 3 s into a 10 s video. Waiting another 12 s passes the moment the reward would
    // have been due, so a leftover timer would show up in the log.
    Seconds(12);
    EXPECT_EQ(log, "reward video-closed inter-closed early-closed ") << "closed early: no reward";
}

TEST_F(AdNetworkStandIn, DestroyedAdsGetNoNoticesAndAdsMayOutliveTheirNetwork) {
    LocalAdSettings settings;
    settings.loadSeconds = 1;
    Make(settings);
    bool heard = false;
    auto ad = network->CreateRewarded("unit");
    ad->OnLoaded.Subscribe([&](const std::string&) { heard = true; });
    ad->Load();
    ad.reset();
    // The load was pending when its ad was destroyed. Two seconds outlast the delay of 1 s, so a
    // late notice would have set the flag.
    Seconds(2);
    EXPECT_FALSE(heard);

    auto shown = network->CreateRewarded("unit");
    auto banner = network->CreateBanner("banner", engine::AdPosition::Bottom);
    shown->Load();
    banner->Load();
    Seconds(1.1);
    // The banner is on display once its load is answered, without a call to Show, unlike the
    // full-screen ads.
    ASSERT_NE(network->banner(), nullptr);
    shown->Show();
    shown.reset();  // the ad on screen goes with its object
    EXPECT_EQ(network->showing(), nullptr);
    banner->Hide();
    EXPECT_EQ(network->banner(), nullptr);

    auto survivor = network->CreateInterstitial("unit");
    // From here on Seconds must not be called, since it would use the null network pointer. The
    // calls below therefore run without any frames.
    network.reset();
    survivor->Load();  // nothing to call back into
    survivor->Show();
    EXPECT_FALSE(survivor->IsLoaded());
}

}  // namespace
