// The developer panel's server actions against a real server: a server without developer routes refuses
// them and the panel offers another try; with them on, any reply is a success, also a refusal ("-1").
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/game_object.h"
#include "engine/ui/text.h"
#include "game/dev/cheat.h"
#include "game/online/account_manager.h"
#include "tests/game/ads/ads_scene.h"
#include "tests/support/server_process.h"

namespace ads_test {
namespace {

// Plain pointers into the scene's world, which owns the objects; they are valid only while that
// scene lives.
struct Panel {
    Cheater* cheater = nullptr;
    engine::GameObject* buttons = nullptr;
    engine::GameObject* buttonsb = nullptr;
};

// The panel has two separate sets of label and buttons: AddFd reports through msgb and buttonsb,
// CleanDB through msg and buttons. Both sets must be wired before an action is called.
Panel MakePanel(engine::World& world) {
    Panel panel;
    engine::GameObject& root = world.CreateObject("Panel");
    panel.cheater = &root.AddComponent<Cheater>();
    panel.buttons = &world.CreateObject("Buttons");
    panel.buttonsb = &world.CreateObject("ButtonsB");
    panel.cheater->buttons = panel.buttons;
    panel.cheater->buttonsb = panel.buttonsb;
    panel.cheater->msg = &world.CreateObject("Msg").AddComponent<engine::Text>();
    panel.cheater->msgb = &world.CreateObject("MsgB").AddComponent<engine::Text>();
    return panel;
}

// Frames until `done`, at most about 10 s of real time: the replies come over real sockets.
template <class Done>
void StepUntil(AdsScene& scene, Done done) {
    // 1000 rounds of 10 ms give the 10 s. Running out of rounds is not reported, so the caller has
    // to check the result itself.
    for (int i = 0; i < 1000 && !done(); ++i) {
        scene.Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void WaitForReply(AdsScene& scene, engine::Text& label) {
    // Works only after an action has put kConnecting into the label; on any other text it returns
    // at once.
    StepUntil(scene, [&] { return label.text != Cheater::kConnecting; });
}

TEST(Cheater, AServerWithoutDeveloperRoutesRefusesAndTheButtonsComeBack) {
    for (bool developerRoutes : {false, true}) {
        SCOPED_TRACE(developerRoutes ? "developer routes on" : "developer routes off");
        test_support::TempFolder folder("floebolt-cheater");
        test_support::ServerProcess::Options options;
        options.developerRoutes = developerRoutes;
        // Declared before the scene, so the scene is torn down first and the server is still
        // running until then.
        test_support::ServerProcess server(options);
        SceneSetUp setUp;
        setUp.serverRoot = server.root();
        AdsScene scene(folder.path(), setUp);
        auto& account = TarnCore::Account::AccountManager::Instance();
        // The session key arrives some frames after the scene opens. The check that follows is
        // needed because the wait may also end by running out of time.
        StepUntil(scene, [&] { return !account.sekey.empty(); });
        ASSERT_FALSE(account.sekey.empty());
        Panel panel = MakePanel(scene.world());

        panel.cheater->AddFd();
        EXPECT_FALSE(panel.buttonsb->activeSelf()) << "hidden while the request runs";
        EXPECT_EQ(panel.cheater->msgb->text, Cheater::kConnecting);
        WaitForReply(scene, *panel.cheater->msgb);
        panel.cheater->CleanDB();
        WaitForReply(scene, *panel.cheater->msg);
        const std::string expected = developerRoutes ? std::string(Cheater::kSuccess) : "Server error, retry?";
        EXPECT_EQ(panel.cheater->msgb->text, expected);
        EXPECT_EQ(panel.cheater->msg->text, expected);
        // After a success the buttons stay hidden; only a failed request brings them back.
        EXPECT_EQ(panel.buttonsb->activeSelf(), !developerRoutes);
        EXPECT_EQ(panel.buttons->activeSelf(), !developerRoutes);

        if (developerRoutes) {
            account.sekey = "not-a-session";  // the server answers "-1": still a success for the panel
            // The label still reads kSuccess from the first call. AddFd sets it back to
            // kConnecting, which makes the wait below last until the new reply.
            panel.cheater->AddFd();
            WaitForReply(scene, *panel.cheater->msgb);
            EXPECT_EQ(panel.cheater->msgb->text, Cheater::kSuccess);
        }
    }
}

TEST(Cheater, ANetworkFailureOffersAnotherTry) {
    test_support::TempFolder folder("floebolt-cheater-offline");
    SceneSetUp setUp;
    setUp.serverRoot = "http://127.0.0.1:9/";  // nothing listens
    AdsScene scene(folder.path(), setUp);
    Panel panel = MakePanel(scene.world());
    // No wait for a session key here, since no server can hand one out; the action has to report
    // the failure without it.
    panel.cheater->CleanDB();
    WaitForReply(scene, *panel.cheater->msg);
    // A connection that fails gets its own text, distinct from the "Server error" of a server that
    // answers with a refusal.
    EXPECT_EQ(panel.cheater->msg->text, "Network error, retry?");
    EXPECT_TRUE(panel.buttons->activeSelf());
}

}  // namespace
}  // namespace ads_test
