// The page a shared friend code links to ("friend.php?code="), from the real server: as HTTP, and as a
// headless Chromium shows it (its DOM after parsing), so escaping is judged by a real HTML parser.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "tests/server/friend_client.h"
#include "tests/support/temp_folder.h"

namespace {

using friend_client::Player;

// The DOM of a page after headless Chromium loaded it; empty when the browser could not run.
std::string BrowserDom(const std::string& url, const std::filesystem::path& profile) {
    // Every value is ours (a loopback address and a temporary folder); the profile keeps runs apart.
    const std::string command = "timeout 60 chromium --headless --no-sandbox --disable-gpu --no-first-run "
                                "--user-data-dir='" + profile.string() + "' --dump-dom '" + url + "' 2>/dev/null";
    std::string dom;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t read = 0;
        while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) dom.append(buffer, read);
        ::pclose(pipe);
    }
    return dom;
}

class SharePageTest : public ::testing::Test {
protected:
    std::string PageUrl(const std::string& code) const { return server_.root() + "friend.php?code=" + code; }

    test_support::ServerProcess server_{friend_client::Options()};
    friend_client::Client client_{server_};
    test_support::TempFolder profile_{"floebolt-share-page-browser"};
};

TEST_F(SharePageTest, AKnownCodeShowsItAndALinkThatOpensTheGame) {
    const Player p = client_.NewPlayer();
    ASSERT_EQ(client_.Call("player/name", {{"name", "<i>Al&Bo</i>"}, {"sekey", p.sekey}}).body, "0");

    const auto reply = server_.Get("/friend.php?code=" + p.code);
    EXPECT_EQ(reply.status, 200);
    EXPECT_NE(reply.body.find("&lt;i&gt;Al&amp;Bo&lt;/i&gt;"), std::string::npos) << reply.body;
    // The code as a player may have typed it finds the same player.
    std::string lower = p.code;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(server_.Get("/friend.php?code=" + lower).status, 200);

    const std::string dom = BrowserDom(PageUrl(p.code), profile_.path());
    ASSERT_FALSE(dom.empty()) << "headless chromium did not run (scripts/install-deps installs it)";
    EXPECT_NE(dom.find("id=\"code\">" + p.code + "<"), std::string::npos) << dom;
    EXPECT_NE(dom.find("href=\"floebolt:///?code=" + p.code + "\""), std::string::npos) << dom;
    // The name is text on the page, not markup.
    EXPECT_NE(dom.find("&lt;i&gt;Al&amp;Bo&lt;/i&gt;"), std::string::npos) << dom;
    EXPECT_EQ(dom.find("<i>"), std::string::npos) << dom;
}

TEST_F(SharePageTest, AnUnknownCodeGetsAClearPage) {
    const auto reply = server_.Get("/friend.php?code=ZZZZZZZZ");
    EXPECT_EQ(reply.status, 404);
    EXPECT_NE(reply.body.find("Friend code not found"), std::string::npos);
    EXPECT_EQ(server_.Get("/friend.php").status, 404);

    // Markup in the code is shown as text; nothing of it runs or links.
    const std::string hostile = board_client::Encode("\"><script>document.title='x'</script><a href=\"floebolt:///?code=1");
    const auto escaped = server_.Get("/friend.php?code=" + hostile);
    EXPECT_EQ(escaped.status, 404);
    EXPECT_EQ(escaped.body.find("<script>"), std::string::npos) << escaped.body;

    const std::string dom = BrowserDom(PageUrl("ZZZZZZZZ"), profile_.path());
    ASSERT_FALSE(dom.empty()) << "headless chromium did not run (scripts/install-deps installs it)";
    EXPECT_NE(dom.find("Friend code not found"), std::string::npos) << dom;
    EXPECT_NE(dom.find("ZZZZZZZZ"), std::string::npos) << dom;
    EXPECT_EQ(dom.find("floebolt:///"), std::string::npos) << dom;

    const std::string hostileDom = BrowserDom(PageUrl(hostile), profile_.path());
    ASSERT_FALSE(hostileDom.empty());
    EXPECT_NE(hostileDom.find("Friend code not found"), std::string::npos) << hostileDom;
    EXPECT_EQ(hostileDom.find("<script>"), std::string::npos) << hostileDom;
    EXPECT_EQ(hostileDom.find("<a href=\"floebolt"), std::string::npos) << hostileDom;
}

}  // namespace
