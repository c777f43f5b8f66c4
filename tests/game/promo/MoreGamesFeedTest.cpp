// The feed over real HTTP: what is cached, when the service is asked, toasts.
#include "PromoTestSupport.h"
#include "game/flow/GeneralDataManager.h"
#include "game/popups/ToastController.h"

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
  // A cached feed is not asked for again, even a year on. An empty list is not cached, but its
  // date is stored: the first launch asks (1), one on the same day does not (1), the next day asks
  // (2) and so does a year later (3). "[ ]" is cached where "[]" is not, so the spelling of the
  // text matters, not just the number of games.
  const Case cases[] = {
      {"two games", Feed("http://icons.example/", {"a", "b"}), true, 1, 1, 1},
      {"empty list", R"({"url":"http://icons.example/","list":[]})", false, 1, 2, 3},
      {"empty list with a space", R"({"url":"http://icons.example/","list":[ ]})", true, 1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts like a first launch, with no feed and no date.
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

TEST_F(MoreGamesFeedTest, FailedRequestsStoreNothing) {
  struct Case {
    const char* name;
    int status;
    std::string body;
  };
  // The oversized body is a valid feed followed by 1,048,576 spaces, so its size is the only
  // reason for it to fail.
  const Case cases[] = {
      {"server error", 500, Feed("http://x/", {"a"})},
      {"not found", 404, ""},
      {"oversized body", 200, Feed("http://x/", {"a"}) + std::string((std::size_t{1} << 20), ' ')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store->DeleteAll();
    SetFeed(c.status, c.body);
    feedRequests = 0;
    BootAndSettle();
    EXPECT_EQ(feedRequests, 1);
    EXPECT_FALSE(store->HasKey(keys::SavedMoreGamesAdData));
    // Without a stored date the failure does not use up the day's request.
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

TEST_F(MoreGamesFeedTest, AFailureToastsOnlyWhenAskedFromThePopupOffTheLaunchScreen) {
  SetFeed(500, "");
  BootAndSettle();
  EXPECT_EQ(feedRequests, 1);
  EXPECT_EQ(Toasts(), 0);  // the start-up request stays silent

  auto* gm = GameManager::Inst();
  gm->Show_Screen(Screens::LaunchScreen);
  gm->Show_Popup(Popups::MoreGames, true);
  // The server counts a request before the client has its answer, so the count alone is not
  // enough; nothing may be in flight either.
  ASSERT_TRUE(FramesUntil([this] { return feedRequests == 2 && http->InFlight() == 0; }));
  // One frame hands the answer back and the next resumes the waiting routine; a toast could not
  // show before that.
  Frames(2);
  EXPECT_EQ(Toasts(), 0);
  gm->HidePopUp(GameManager::ActivePopUpObj.get());
  Frames(1);

  gm->Show_Screen(Screens::HomeScreen);
  gm->Show_Popup(Popups::MoreGames, true);
  ASSERT_TRUE(FramesUntil([this] { return feedRequests == 3 && http->InFlight() == 0; }));
  Frames(2);
  EXPECT_EQ(Toasts(), 1);
}

TEST_F(MoreGamesFeedTest, ProcessJsonReadsWhatItCanOfAnyCachedText) {
  struct Case {
    const char* name;
    std::string cached;
    std::size_t games;
    std::string url;
  };
  // URL changes as soon as the text parses as an object, even if the list is unusable, and becomes
  // empty when the object has no url. An incomplete entry is dropped without losing its
  // neighbours: two entries, one lacking its id, give one game.
  const Case cases[] = {
      {"nothing cached", "", 0, "<unchanged>"},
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
    // URL is static and keeps its value between cases. The marker tells "left alone" apart from
    // "set to empty".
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
  // This client leaves the request unanswered until Complete is called, so the test decides when
  // the answer arrives.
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
  // A hundred frames of 0.02 s make about 2 s; the bound leaves room for rounding. A boot that
  // waited for the answer would not get this far.
  EXPECT_GE(world().time().time, 1.9);
  EXPECT_FALSE(store->HasKey(keys::MoreGameOpenDate));

  platform::HttpResponse answer;
  answer.ok = true;
  answer.status = 200;
  answer.body = Feed("http://icons.example/", {"late"});
  ASSERT_TRUE(scripted.Complete(answer));
  Frames(1);  // handed back in the asset step
  EXPECT_FALSE(store->HasKey(keys::MoreGameOpenDate));
  Frames(1);  // the routine resumes
  EXPECT_EQ(MoreGameAdManager::SavedMoreGamesAdData(), answer.body);
  // Ends the scene while the scripted client, a local of this test, still exists.
  runtime.reset();
}

TEST_F(MoreGamesFeedTest, TheServiceAddressComesFromTheSetting) {
  // The setting ends in a slash, which must not be doubled in front of the service path.
  settings.Set("promoHost", "https://promo.example/");
  EXPECT_EQ(MoreGameAdManager::ServiceURL(), "https://promo.example/vOro/AdService/getGameAd.php");
}

}  // namespace
