// The feed over real HTTP: what is cached, when the service is asked, toasts.
#include "PromoTestSupport.h"
#include "game/flow/GeneralDataManager.h"
#include "game/popups/ToastController.h"
#include "game/promo/FeedParse.h"

using namespace game;
using promotest::Feed;

namespace {

// Runs the scene against a local HTTP server and reads the results from the store. The first
// request goes out at start-up, so a test has to set the server's answer before it boots.
class MoreGamesFeedTest : public promotest::PromoFixture {
 protected:
  int Toasts() {
    int n = 0;
    for (auto* t : world().FindObjectsOfType<ToastController>())
      if (!t->destroyPending() && t->messageText && t->messageText->text == MoreGameAdManager::kNoInternetToast) ++n;
    return n;
  }
  // A later launch: a fresh scene on the same store.
  void Relaunch(int daysLater) {
    // The old scene goes before the clock moves, so it does not see the day change. With daysLater
    // at 0 this is a second launch on the same day.
    runtime.reset();
    clock.AdvanceSeconds(std::int64_t{daysLater} * 86400);
    BootAndSettle();
  }
};

TEST_F(MoreGamesFeedTest, ATwoGameFeedIsCachedAsReceivedWithTodaysDate) {
  const std::string body = Feed(IconBase(), {"alpha", "beta"});
  SetFeed(200, body);
  BootAndSettle();
  EXPECT_EQ(feedRequests, 1);
  EXPECT_EQ(lastAppId, platform::Get().appInfo.packageId);
  // The text is stored exactly as received, not written out again from parsed data.
  EXPECT_EQ(Stored(keys::SavedMoreGamesAdData), body);
  EXPECT_EQ(Stored(keys::MoreGameOpenDate), "10/03/2026");

  auto list = MoreGameAdManager::ProcessJson();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0], (AdGamesDetail{"Game alpha", "About alpha", "com.example.alpha", "alpha.png"}));
  EXPECT_EQ(list[1].GameName, "Game beta");
  // Besides returning the entries, ProcessJson leaves the feed's address in the static URL.
  EXPECT_EQ(MoreGameAdManager::URL, IconBase());
}

TEST_F(MoreGamesFeedTest, WhenTheServiceIsAskedAgain) {
  struct Case {
    const char* name;
    std::string body;
    bool cached;
    int requestsSameDay, requestsNextDay, requestsAYearOn;  // running totals
  };
  const std::string feed = Feed(IconBase(), {"a", "b"});
  // Only a body that reads as a feed is kept; any other answer is asked for again on a later day.
  const Case cases[] = {
      {"two games", feed, true, 1, 1, 1},
      {"empty list", R"({"url":")" + IconBase() + R"(","list":[]})", false, 1, 2, 3},
      {"empty list with a space", R"({"url":")" + IconBase() + R"(","list":[ ]})", true, 1, 1, 1},
      {"a captive portal's page", "<html><body>Sign in to the hotel Wi-Fi</body></html>", false, 1, 2, 3},
      {"JSON then trailing text", feed + "<!-- cached by proxy -->", false, 1, 2, 3},
      {"a feed cut short", feed.substr(0, feed.size() - 3), false, 1, 2, 3},
      {"an array", "[" + feed + "]", false, 1, 2, 3},
      {"no url", R"({"list":[{"nm":"a","ds":"b","ic":"c","id":"d"}]})", false, 1, 2, 3},
      {"list not an array", R"({"url":"u","list":{"nm":"a"}})", false, 1, 2, 3},
      {"an entry lacks a member", R"({"url":"u","list":[{"nm":"a","ds":"b","ic":"c"}]})", false, 1, 2, 3},
      {"larger than a feed may be", Feed(IconBase(), {std::string(kMaxFeedBytes, 'a')}), false, 1, 2, 3},
      {"nesting too deep", R"({"url":"u","list":[)" + std::string(200, '[') + std::string(200, ']') + "]}", false, 1,
       2, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store->DeleteAll();
    feedRequests = 0;
    SetFeed(200, c.body);
    BootAndSettle();
    EXPECT_EQ(MoreGameAdManager::SavedMoreGamesAdData(), c.cached ? c.body : "");
    EXPECT_NE(Stored(keys::MoreGameOpenDate), "<absent>");
    Relaunch(0);
    EXPECT_EQ(feedRequests, c.requestsSameDay);
    Relaunch(1);
    EXPECT_EQ(feedRequests, c.requestsNextDay);
    Relaunch(365);
    EXPECT_EQ(feedRequests, c.requestsAYearOn);
    if (!c.cached) {
      EXPECT_TRUE(MoreGameAdManager::ProcessJson().empty());
    }
    runtime.reset();
  }
}

TEST_F(MoreGamesFeedTest, ABadBodyCachedByAnOlderVersionDoesNotBlockTheFeed) {
  const std::string feed = Feed(IconBase(), {"a"});
  for (const std::string& old : {std::string("<html>portal</html>"), feed + "trailing"}) {
    SCOPED_TRACE(old);
    store->DeleteAll();
    feedRequests = 0;
    MoreGameAdManager::SetSavedMoreGamesAdData(old);
    store->SetString(keys::MoreGameOpenDate, "01/01/2020");
    SetFeed(200, feed);
    BootAndSettle();
    EXPECT_EQ(feedRequests, 1);
    EXPECT_EQ(MoreGameAdManager::SavedMoreGamesAdData(), feed);
    EXPECT_TRUE(Logged("PROMO: the cached feed is"));
    runtime.reset();
  }
}

TEST_F(MoreGamesFeedTest, TheShippedSettingsAskForNoFeed) {
  std::string error;
  auto shipped = platform::Settings::LoadFile(std::string(DROVIX_TEST_ASSETS) + "/settings.json", &error);
  ASSERT_TRUE(shipped) << error;
  EXPECT_FALSE(shipped->Has("promoHost") && !shipped->Get("promoHost").empty());
  platform::ScriptedHttpClient scripted;
  platform::Services s = platform::Get();
  s.settings = &*shipped;
  s.http = &scripted;
  platform::Install(s);
  Boot();
  Frames(5);
  GameManager::Inst()->Show_Popup(Popups::MoreGames, true);
  Frames(30);
  EXPECT_TRUE(scripted.sent.empty());  // not even a name to look up
  runtime.reset();
}

TEST_F(MoreGamesFeedTest, FailedRequestsStoreNothing) {
  struct Case {
    const char* name;
    int status;
    std::string body;
  };
  const Case cases[] = {
      {"server error", 500, Feed(IconBase(), {"a"})},
      {"not found", 404, ""},
      {"oversized body", 200, Feed(IconBase(), {"a"}) + std::string((std::size_t{1} << 20), ' ')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store->DeleteAll();
    SetFeed(c.status, c.body);
    feedRequests = 0;
    BootAndSettle();
    EXPECT_EQ(feedRequests, 1);
    EXPECT_FALSE(store->HasKey(keys::SavedMoreGamesAdData));
    EXPECT_FALSE(store->HasKey(keys::MoreGameOpenDate));
    EXPECT_TRUE(MoreGameAdManager::Is_Download_New_Data());  // the next opportunity asks again
    runtime.reset();
  }
}

TEST_F(MoreGamesFeedTest, ARedirectToAnotherSchemeIsAFailedRequest) {
  server.server().Post("/elsewhere/vOro/AdService/getGameAd.php", [](const httplib::Request&, httplib::Response& res) {
    res.set_redirect("file:///etc/passwd");
  });
  // The added path leads the request to the redirecting handler instead of the fixture's usual
  // one.
  settings.Set("promoHost", server.Origin() + "/elsewhere");
  BootAndSettle();
  EXPECT_FALSE(store->HasKey(keys::SavedMoreGamesAdData));
  EXPECT_FALSE(store->HasKey(keys::MoreGameOpenDate));
}

TEST_F(MoreGamesFeedTest, AFailureIsToldInTheCardOnlyWhenAskedFromThePopupOffTheLaunchScreen) {
  SetFeed(500, "");
  BootAndSettle();
  EXPECT_EQ(feedRequests, 1);
  EXPECT_EQ(Toasts(), 0);  // the start-up request stays silent

  auto detail = [] {
    auto* popup = GameManager::ActivePopUpObj->GetComponent<MoreGamesAndAdViewController>();
    return popup->emptyDetail->text;
  };
  auto* gm = GameManager::Inst();
  gm->Show_Screen(Screens::LaunchScreen);
  gm->Show_Popup(Popups::MoreGames, true);
  ASSERT_TRUE(FramesUntil([this] { return feedRequests == 2 && http->InFlight() == 0; }));
  Frames(2);
  EXPECT_EQ(Toasts(), 0);
  EXPECT_EQ(detail(), "");
  gm->HidePopUp(GameManager::ActivePopUpObj.get());
  Frames(1);

  gm->Show_Screen(Screens::HomeScreen);
  gm->Show_Popup(Popups::MoreGames, true);
  ASSERT_TRUE(FramesUntil([this] { return feedRequests == 3 && http->InFlight() == 0; }));
  Frames(20);
  // Said inside the card, where no toast lies over CLOSE.
  EXPECT_EQ(detail(), MoreGameAdManager::kNoInternetToast);
  EXPECT_EQ(Toasts(), 0);
  EXPECT_TRUE(GameManager::ActivePopUpObj->FindInSubtree("EmptyState")->activeInHierarchy());
}

TEST_F(MoreGamesFeedTest, ProcessJsonReadsWhatItCanOfAnyCachedText) {
  struct Case {
    const char* name;
    std::string cached;
    std::size_t games;
    std::string url;
  };
  std::vector<std::string> many;
  for (int i = 0; i < 150; ++i) many.push_back("g" + std::to_string(i));
  const Case cases[] = {
      {"nothing cached", "", 0, "<unchanged>"},
      {"more games than are listed", Feed(IconBase(), many), kMaxFeedGames, IconBase()},
      {"not JSON", "<html>oops</html>", 0, "<unchanged>"},
      {"truncated", R"({"url":"u","list":[{"nm":"a")", 0, "<unchanged>"},
      {"an array", "[1,2]", 0, "<unchanged>"},
      {"no url", R"({"list":[{"nm":"a","ds":"b","ic":"c","id":"d"}]})", 1, ""},
      {"no list", R"({"url":"u"})", 0, "u"},
      {"list not an array", R"({"url":"u","list":{"nm":"a"}})", 0, "u"},
      {"an entry lacks a member", R"({"url":"u","list":[{"nm":"a","ds":"b","ic":"c"},{"nm":"e","ds":"f","ic":"g","id":"h"}]})",
       1, "u"},
      {"entries that are not objects", R"({"url":"u","list":[null,3,"x"]})", 0, "u"},
      {"numbers read as text", R"({"url":"u","list":[{"nm":7,"ds":"b","ic":"c","id":42}]})", 1, "u"},
      {"other members ignored", R"({"url":"u","x":1,"list":[{"nm":"a","ds":"b","ic":"c","id":"d","z":[]}]})", 1, "u"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MoreGameAdManager::URL = "<unchanged>";
    MoreGameAdManager::SetSavedMoreGamesAdData(c.cached);
    auto list = MoreGameAdManager::ProcessJson();
    EXPECT_EQ(list.size(), c.games);
    EXPECT_EQ(MoreGameAdManager::URL, c.url);
  }
  MoreGameAdManager::SetSavedMoreGamesAdData(R"({"url":"u","list":[{"nm":7,"ds":"b","ic":"c","id":42}]})");
  auto numbers = MoreGameAdManager::ProcessJson();
  ASSERT_EQ(numbers.size(), 1u);
  EXPECT_EQ(numbers[0].GameName, "7");
  EXPECT_EQ(numbers[0].GameID, "42");
}

TEST_F(MoreGamesFeedTest, FramesGoOnWhileTheRequestIsUnanswered) {
  platform::ScriptedHttpClient scripted;
  platform::Services s = platform::Get();
  s.http = &scripted;
  platform::Install(s);
  Boot();
  Frames(100);
  ASSERT_EQ(scripted.sent.size(), 1u);
  EXPECT_EQ(scripted.sent[0].url, server.Origin() + MoreGameAdManager::kServicePath);
  EXPECT_EQ(scripted.sent[0].method, platform::HttpRequest::Method::Post);
  EXPECT_EQ(scripted.sent[0].form, (std::vector<std::pair<std::string, std::string>>{{"appId", "com.drovix.game"}}));
  EXPECT_GE(world().time().time, 1.9);
  EXPECT_FALSE(store->HasKey(keys::MoreGameOpenDate));

  platform::HttpResponse answer;
  answer.ok = true;
  answer.status = 200;
  answer.body = Feed(IconBase(), {"late"});
  ASSERT_TRUE(scripted.Complete(answer));
  Frames(1);  // handed back in the asset step
  EXPECT_FALSE(store->HasKey(keys::MoreGameOpenDate));
  Frames(1);  // the routine resumes
  EXPECT_EQ(MoreGameAdManager::SavedMoreGamesAdData(), answer.body);
  runtime.reset();
}

TEST_F(MoreGamesFeedTest, TheServiceAddressComesFromTheSetting) {
  settings.Set("promoHost", "http://127.0.0.1:9/");
  EXPECT_EQ(MoreGameAdManager::ServiceURL(), "http://127.0.0.1:9/vOro/AdService/getGameAd.php");
  settings.Set("promoHost", "");
  EXPECT_EQ(MoreGameAdManager::ServiceURL(), "");
}

}  // namespace
