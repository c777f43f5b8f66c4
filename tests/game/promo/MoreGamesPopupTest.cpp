// The more-games popup: rows built one per frame, icons through the cache,
// the install button through the pointer path.
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>

#include "PromoTestSupport.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "game/flow/GeneralDataManager.h"

using namespace game;
using engine::Node;
using promotest::Feed;
namespace fs = std::filesystem;

namespace {

class MoreGamesPopupTest : public promotest::PromoFixture {
 protected:
  // Caches a feed as if an earlier request had stored it (no request is due).
  void CacheFeed(const std::vector<std::string>& names) {
    // The saved feed and the open date are a pair: with both in the store, the first test's boot
    // makes no feed request. Call this before booting.
    MoreGameAdManager::SetSavedMoreGamesAdData(Feed(IconBase(), names));
    store->SetString(keys::MoreGameOpenDate, "01/01/2020");
  }
  // Takes the component from whatever popup is active after the call, so it returns null when none
  // is active or when the active one is of another kind. The pointer goes stale once the popup is
  // closed; tests that close it call Open again.
  MoreGamesAndAdViewController* Open() {
    GameManager::Inst()->Show_Popup(Popups::MoreGames, true);
    Node* popup = GameManager::ActivePopUpObj.get();
    return popup ? popup->GetComponent<MoreGamesAndAdViewController>() : nullptr;
  }
  // Keeps child order, so rows[k] stands for the k-th shown entry. The template row stays a child
  // even when hidden, hence the activeSelf filter.
  std::vector<MoreGamesAndViewItemController*> Rows(MoreGamesAndAdViewController* p) {
    std::vector<MoreGamesAndViewItemController*> rows;
    for (Node* child : p->contentObj->children())
      if (auto* r = child->GetComponent<MoreGamesAndViewItemController>(); r && child->activeSelf()) rows.push_back(r);
    return rows;
  }
  // Counts active children whether or not they carry the row component, so a stray active node
  // would show up here though Rows would skip it.
  int Children(MoreGamesAndAdViewController* p) {
    int n = 0;
    for (Node* child : p->contentObj->children()) n += child->activeSelf() ? 1 : 0;
    return n;
  }
  // Presses the centre of the node through the input queue instead of calling its handler. The
  // node must be visible and uncovered there, or something else gets the press. Down and Up are
  // both queued before the single frame that handles them.
  void Click(Node* n) {
    engine::Rect r = n->GetComponent<engine::RectTransform>()->CanvasRect();
    engine::Vec2 at = engine::CanvasToScreen(r.Center());
    world().input().Push(engine::PointerAction::Down, at);
    world().input().Push(engine::PointerAction::Up, at);
    Frames(1);
  }
};

TEST_F(MoreGamesPopupTest, RowsAppearOnePerFrameAfterTheWaitAndShowTheirEntries) {
  CacheFeed({"alpha", "beta", "gamma"});
  BootAndSettle();
  EXPECT_EQ(feedRequests, 0);
  auto* popup = Open();
  ASSERT_NE(popup, nullptr);
  Frames(1);  // start: loading
  EXPECT_TRUE(popup->loaderObj->activeSelf());
  EXPECT_FALSE(popup->contentObj->activeSelf());

  // Shown rows after each frame, and copies made of the template row.
  std::vector<int> shown, copies;
  // Twenty frames cover the wait of about ten and the two copies that three entries need, with
  // some to spare.
  for (int i = 0; i < 20; ++i) {
    Frames(1);
    shown.push_back(Children(popup));
    // The template is itself a child of the content, so it is taken off: three entries end with
    // three children and two copies.
    copies.push_back(popup->contentObj->childCount() - 1);
    // Fewer than two copies means the list is still being built, and the spinner has to stay up
    // until it is complete.
    if (copies.back() < 2) {
      EXPECT_TRUE(popup->loaderObj->activeSelf()) << i;
    }
  }
  // Nothing during the 0.2 s wait (ten frames of 0.02 s from the start frame).
  for (int i = 0; i < 9; ++i) EXPECT_EQ(shown[i], 0) << i;
  EXPECT_EQ(shown.back(), 3);
  for (std::size_t i = 1; i < copies.size(); ++i) EXPECT_LE(copies[i] - copies[i - 1], 1) << i;  // one per frame
  EXPECT_FALSE(popup->loaderObj->activeSelf());
  EXPECT_TRUE(popup->contentObj->activeSelf());

  auto rows = Rows(popup);
  ASSERT_EQ(rows.size(), 3u);
  const char* names[] = {"alpha", "beta", "gamma"};
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(rows[k]->myIndex(), k);
    EXPECT_EQ(rows[k]->node()->name(), std::string(names[k]) + ".png");
    EXPECT_EQ(rows[k]->gameName->text, std::string("Game ") + names[k]);
    EXPECT_EQ(rows[k]->gameDescription->text, std::string("About ") + names[k]);
    EXPECT_EQ(rows[k]->gameID(), std::string("com.example.") + names[k]);
  }
  EXPECT_EQ(rows[0]->node(), popup->itemObject.get());  // the template row is row 0
}

// Both cases end with the template as the sole child: one entry reuses it, and an empty list
// leaves it hidden.
TEST_F(MoreGamesPopupTest, OneEntryShowsOnlyTheTemplateRowAndNoneAnEmptyList) {
  struct Case {
    std::vector<std::string> names;
    int rows;
  };
  for (const Case& c : {Case{{"solo"}, 1}, Case{{}, 0}}) {
    SCOPED_TRACE(c.rows);
    // The empty case removes the saved feed altogether, which also clears what the first case
    // stored, and stamps the date with the test clock's own day.
    if (c.names.empty()) {
      store->DeleteKey(keys::SavedMoreGamesAdData);
      store->SetString(keys::MoreGameOpenDate, platform::FormatDayMonthYear(clock.Now()));
    } else {
      CacheFeed(c.names);
    }
    BootAndSettle();
    auto* popup = Open();
    Frames(30);
    EXPECT_EQ(popup->contentObj->childCount(), 1);  // no copies made
    EXPECT_EQ(Children(popup), c.rows);
    EXPECT_FALSE(popup->loaderObj->activeSelf());  // no spinner left running
    EXPECT_TRUE(popup->contentObj->activeSelf());
    // An empty list says so inside the card, not as a blank card.
    EXPECT_EQ(popup->emptyObj->activeInHierarchy(), c.rows == 0);
    EXPECT_EQ(popup->emptyText->text, MoreGamesAndAdViewController::kNoGamesText);
    if (c.rows == 0) {
      // Two opposite corners inside the card are enough, since the rectangles are axis-aligned.
      // Canvas y grows upwards, so a larger y than the top edge of CLOSE means above it.
      const engine::Rect card = popup->node()->FindChild("Panel")->GetComponent<engine::RectTransform>()->CanvasRect();
      const engine::Rect line = popup->emptyObj->GetComponent<engine::RectTransform>()->CanvasRect();
      const engine::Rect close = popup->node()->FindInSubtree("CloseBtn")->GetComponent<engine::RectTransform>()->CanvasRect();
      EXPECT_TRUE(card.Contains({line.x, line.y}) && card.Contains({line.x + line.w, line.y + line.h}));
      EXPECT_GT(line.y, close.y + close.h);  // above CLOSE, clear of it
    }
    // Ends this world so that the next case boots a fresh one. The store is not reset with it,
    // which is why the empty case has to delete the feed itself.
    runtime.reset();
  }
}

TEST_F(MoreGamesPopupTest, CellSizeFollowsTheContentWidth) {
  struct Case {
    float width;
    int columns;
    float spacing;
    engine::Vec2 cell;
  };
  // The expected widths fit the content width less one gap more than there are columns, shared
  // between the columns and capped at 300. For 500 that is (500 - 3 * 20) / 2 = 220; for 700 it is
  // 320, held at 300. The height is 350 throughout.
  const Case cases[] = {{700, 2, 20, {300, 350}}, {500, 2, 20, {220, 350}}, {1000, 3, 10, {300, 350}},
                        {400, 1, 0, {300, 350}}};
  for (const Case& c : cases) {
    engine::Vec2 got = MoreGamesAndAdViewController::CellSize(c.width, c.columns, c.spacing);
    EXPECT_FLOAT_EQ(got.x, c.cell.x) << c.width;
    EXPECT_FLOAT_EQ(got.y, c.cell.y) << c.width;
  }
  // From here on the wiring is tested, not the arithmetic: the live grid must hold what CellSize
  // gives for its real width, column count and spacing.
  CacheFeed({"a"});
  BootAndSettle();
  auto* popup = Open();
  Frames(2);
  auto* grid = popup->contentObj->GetComponent<engine::GridLayoutGroup>();
  float w = popup->contentObj->GetComponent<engine::RectTransform>()->Size().x;
  engine::Vec2 want = MoreGamesAndAdViewController::CellSize(w, grid->constraintCount, grid->spacing.x);
  EXPECT_FLOAT_EQ(grid->cellSize.x, want.x);
  EXPECT_FLOAT_EQ(grid->cellSize.y, want.y);
}

TEST_F(MoreGamesPopupTest, IconsAreFetchedOnceAndThenTakenFromTheCache) {
  CacheFeed({"alpha", "beta"});
  BootAndSettle();
  auto* popup = Open();
  Frames(15);
  // Downloads and decoding finish in real time on other threads, so a fixed number of frames could
  // not tell when the sprites are set.
  ASSERT_TRUE(FramesUntil([&] {
    auto rows = Rows(popup);
    return rows.size() == 2 && !rows[0]->gameIcon->sprite.empty() && !rows[1]->gameIcon->sprite.empty();
  }));
  EXPECT_EQ(iconRequests, 2);
  ASSERT_EQ(decoder.calls, 2);
  for (const auto& id : decoder.threads()) EXPECT_NE(id, std::this_thread::get_id());  // never in the frame
  auto rows = Rows(popup);
  // The sprite key is the prefix "download:" plus the file's path below the data folder, where the
  // cached file gets a leading dot: alpha.png becomes .RuDuvoz/.alpha.png.
  EXPECT_EQ(rows[0]->gameIcon->sprite, "download:.RuDuvoz/.alpha.png");
  EXPECT_TRUE(fs::is_regular_file(dataDir / ".RuDuvoz" / ".alpha.png"));
  EXPECT_TRUE(fs::is_regular_file(dataDir / ".RuDuvoz" / ".beta.png"));

  popup->CloseThisPopup();
  // The active popup is checked a frame after the close. The next Open then builds new rows, whose
  // sprites start from nothing and have to come from disk.
  Frames(1);
  EXPECT_EQ(GameManager::ActivePopup, Popups::Null);
  popup = Open();
  Frames(15);
  ASSERT_TRUE(FramesUntil([&] {
    auto again = Rows(popup);
    return again.size() == 2 && !again[1]->gameIcon->sprite.empty();
  }));
  rows = Rows(popup);
  EXPECT_EQ(rows[1]->gameIcon->sprite, "download:.RuDuvoz/.beta.png");
  // Still the two requests of the first opening, so the second one asked the server for nothing.
  EXPECT_EQ(iconRequests, 2);
}

TEST_F(MoreGamesPopupTest, AFailedIconIsAskedForAgainWithGrowingPausesThenLeft) {
  struct Case {
    bool online;
    int requests;
  };
  // When online, the icon is asked for until the attempts run out. When offline, the first request
  // is still made but no retry follows.
  for (const Case& c : {Case{true, MoreGamesAndViewItemController::kIconAttempts}, Case{false, 1}}) {
    SCOPED_TRACE(c.online);
    // Both cases use the same icon name, so stored state and the counter must be cleared or the
    // first case would colour the second.
    store->DeleteAll();
    iconRequests = 0;
    reach.Set(c.online);
    CacheFeed({"gone"});
    BootAndSettle();
    auto* popup = Open();
    Frames(15);
    ASSERT_TRUE(FramesUntil([&] { return iconRequests >= 1 && http->InFlight() == 0; }));
    std::vector<float> at;  // game time of each further request
    int seen = iconRequests;
    // A tick is 0.02 s, so the 1000 rounds add at least 20 s of game time, unless the 30 s mark
    // ends the loop first.
    for (int i = 0; i < 1000 && world().time().time < 30; ++i) {
      world().Tick(0.02f);
      // The answer comes in real time, so it is waited for here; otherwise ticks would run on
      // while the request is out and blur the measured pauses.
      if (http->InFlight() > 0) {
        ASSERT_TRUE(FramesUntil([&] { return http->InFlight() == 0; }));
      }
      if (iconRequests != seen) {
        seen = iconRequests;
        at.push_back(static_cast<float>(world().time().time));
      }
    }
    EXPECT_EQ(iconRequests, c.requests);
    // The first request is not in the list, so the first gap checked lies between the second and
    // third requests. Offline the list stays empty and there is no gap to check.
    for (std::size_t k = 1; k < at.size(); ++k) EXPECT_GT(at[k] - at[k - 1], 1.5f);  // the pause grows
    EXPECT_TRUE(Rows(popup)[0]->gameIcon->sprite.empty());
    runtime.reset();
  }
}

TEST_F(MoreGamesPopupTest, AFailedIconIsLeftForTheDayAndAskedForTheNext) {
  // A picture too large to decode, and one the server does not have.
  CacheFeed({"huge", "gone"});
  BootAndSettle();
  // Two icons fail, and each uses up its full number of attempts.
  const int tries = 2 * MoreGamesAndViewItemController::kIconAttempts;
  // Opens the list, waits for `requests` icon requests in all, then lets 10 s
  // more of game time pass (longer than every pause) to see that no more come.
  auto openAndSettle = [&](int requests) {
    auto* popup = Open();
    // EXPECT and not ASSERT, because the lambda returns a value and a gtest ASSERT can only return
    // from a void function.
    EXPECT_TRUE(FramesUntil([&] { return iconRequests >= requests && http->InFlight() == 0; }));
    for (int i = 0; i < 500; ++i) {
      world().Tick(0.02f);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));  // the cache's thread gets its turn
      if (http->InFlight() > 0) {
        EXPECT_TRUE(FramesUntil([&] { return http->InFlight() == 0; }));
      }
    }
    // The counter runs on across openings, so `requests` is the total since the start of the test:
    // unchanged later on the same day, doubled on the next.
    EXPECT_EQ(iconRequests, requests);
    return popup;
  };
  auto* popup = openAndSettle(tries);
  EXPECT_EQ(decoder.calls, 0);  // the huge one was refused from its header every time
  for (auto* row : Rows(popup)) EXPECT_TRUE(row->gameIcon->sprite.empty());
  popup->CloseThisPopup();
  Frames(1);

  // The same day, on every opening: not asked for again.
  for (int opening = 0; opening < 2; ++opening) {
    // The wait is already met on entry, so what counts here is the 10 s that follow, in which a
    // renewed request would raise the total.
    popup = openAndSettle(tries);
    popup->CloseThisPopup();
    Frames(1);
  }
  // The next day they are tried again.
  clock.AdvanceSeconds(86400);
  openAndSettle(2 * tries);
}

TEST_F(MoreGamesPopupTest, HostileIconNamesStayInsideTheCacheFolder) {
  const fs::path victim = scratch / "victim.txt";
  std::ofstream(victim) << "keep me";
  // Covers parent steps, an absolute path, a subfolder, a bare "..", an empty name, a name longer
  // than common file systems accept, backslashes and an embedded NUL. The length of 20 keeps the
  // text after the NUL, which a plain C string would cut off.
  const std::string names[] = {"../../victim.txt", "/../../victim.txt", "/etc/x.png", "a/b.png", "..", "", std::string(400, 'n'),
                               "..\\victim.txt", std::string("nul\0../../victim.txt", 20)};
  std::string list;
  for (const auto& n : names) {
    if (!list.empty()) list += ",";
    // dump() quotes and escapes the name, so backslashes and the NUL reach the parser as valid
    // JSON and come out again as the same bytes.
    list += R"({"nm":"n","ds":"d","id":"i","ic":)" + nlohmann::json(n).dump() + "}";
  }
  MoreGameAdManager::SetSavedMoreGamesAdData(R"({"url":")" + IconBase() + R"(","list":[)" + list + "]}");
  store->SetString(keys::MoreGameOpenDate, "01/01/2020");
  BootAndSettle();
  auto* popup = Open();
  Frames(20);
  // A row is expected for each name, so a name that cannot be cached must not drop its entry or
  // stop the ones after it.
  ASSERT_TRUE(FramesUntil([&] {
    auto rows = Rows(popup);
    return rows.size() == std::size(names) && http->InFlight() == 0;
  }));
  Frames(2);
  std::set<fs::path> written;
  // Walks the whole scratch tree, so a file written outside the cache folder but within scratch is
  // found wherever it landed.
  for (const auto& e : fs::recursive_directory_iterator(scratch))
    if (!e.is_directory()) written.insert(e.path());
  for (const fs::path& p : written) {
    if (p == victim || p.parent_path() == dataDir) continue;  // ours, and the store's files
    EXPECT_EQ(p.parent_path(), dataDir / ".RuDuvoz") << p;
  }
  // Compares the contents as well, since overwriting the file would leave the list of paths
  // unchanged.
  std::ifstream in(victim);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(text, "keep me");
}

TEST_F(MoreGamesPopupTest, InstallOpensTheStorePageThroughTheButton) {
  // The second id holds characters with a meaning in a URL. Unescaped, & would start another
  // parameter and # a fragment. The \n in the raw string is a JSON escape that parses to a line
  // feed, hence %0A at the end.
  MoreGameAdManager::SetSavedMoreGamesAdData(
      R"({"url":")" + IconBase() + R"(","list":[{"nm":"a","ds":"b","ic":"c","id":"com.example.alpha"},)"
      R"({"nm":"e","ds":"f","ic":"g","id":"x&y=1#/\n"}]})");
  store->SetString(keys::MoreGameOpenDate, "01/01/2020");
  BootAndSettle();
  auto* popup = Open();
  Frames(20);
  auto rows = Rows(popup);
  ASSERT_EQ(rows.size(), 2u);
  // Both clicks go in by position, so the pages opened also show that each button belongs to its
  // own row.
  Click(rows[0]->node()->FindChild("InstallBtn"));
  Click(rows[1]->node()->FindChild("InstallBtn"));
  ASSERT_EQ(opener.opened.size(), 2u);
  EXPECT_EQ(opener.opened[0], "https://play.example/details?id=com.example.alpha");
  EXPECT_EQ(opener.opened[1], "https://play.example/details?id=x%26y%3D1%23%2F%0A");
}

TEST_F(MoreGamesPopupTest, ALongListIsClippedToItsViewportAndDraggedIntoView) {
  std::vector<std::string> names;
  for (int i = 0; i < 10; ++i) names.push_back(std::string("g").append(std::to_string(i)));
  CacheFeed(names);
  BootAndSettle();
  auto* popup = Open();
  // Twenty-five frames cover the wait of about ten and the nine copies made one per frame.
  Frames(25);
  auto rows = Rows(popup);
  ASSERT_EQ(rows.size(), 10u);
  Node* viewport = popup->contentObj->parent();
  auto* scroll = viewport->GetComponent<engine::ScrollView>();
  ASSERT_NE(scroll, nullptr);
  const engine::Rect view = viewport->GetComponent<engine::RectTransform>()->CanvasRect();
  Node* last = rows.back()->node()->FindChild("InstallBtn");
  auto centre = [](Node* n) { return n->GetComponent<engine::RectTransform>()->CanvasRect().Center(); };
  // The rest proves nothing unless the last button starts out of view, so this has to hold first.
  ASSERT_FALSE(view.Contains(centre(last)));
  // Clipped away, so it takes no presses meant for what lies there.
  EXPECT_NE(engine::PickUi(engine::CanvasToScreen(centre(last))), last);

  // Drag upwards from a row's background: the list follows, up to its end.
  const engine::Vec2 from = engine::CanvasToScreen({view.Center().x, view.y + 60});
  world().input().Push(engine::PointerAction::Down, from);
  Frames(1);
  // Positions are measured from the starting point, not from the last step, and reach 2000 pixels
  // in all. With a frame after each, the list sees a drag in steps rather than one jump.
  for (int step = 1; step <= 20; ++step) {
    world().input().Push(engine::PointerAction::Move, {from.x, from.y + 100.0f * static_cast<float>(step)});
    Frames(1);
  }
  world().input().Push(engine::PointerAction::Up, {from.x, from.y + 2000});
  Frames(1);
  // With nothing to scroll, offset and maximum would both be 0 and the next check would pass
  // without any movement.
  EXPECT_GT(scroll->MaxOffset(), 0);
  EXPECT_FLOAT_EQ(scroll->Offset(), scroll->MaxOffset());
  ASSERT_TRUE(view.Contains(centre(last)));
  Click(last);
  // A single page means that the drag, which began on a row, did not count as a press on its
  // button.
  ASSERT_EQ(opener.opened.size(), 1u);
  EXPECT_EQ(opener.opened[0], "https://play.example/details?id=com.example.g9");

  scroll->SetOffset(-50);  // never above the first row
  EXPECT_FLOAT_EQ(scroll->Offset(), 0);
}

TEST_F(MoreGamesPopupTest, ARequestInFlightWhenThePopupOpensServesTheNextOpening) {
  SetFeed(200, Feed(IconBase(), {"alpha", "beta", "gamma"}));
  // The server counts a request on arrival but withholds the answer, so feedRequests can reach 2
  // while nothing has been saved yet.
  holdFeed = true;
  Boot();
  Frames(2);
  ASSERT_TRUE(FramesUntil([this] { return feedRequests == 1; }));  // the start-up request waits at the server
  auto* popup = Open();
  ASSERT_TRUE(FramesUntil([this] { return feedRequests == 2; }));  // nothing guards against a second
  Frames(20);
  EXPECT_EQ(Children(popup), 0);  // the first opening shows an empty list
  EXPECT_FALSE(popup->loaderObj->activeSelf());
  // Both answers are let go while the first popup is open. Closing comes after they are saved, so
  // the second opening reads a full feed from the store.
  holdFeed = false;
  ASSERT_TRUE(FramesUntil([this] { return http->InFlight() == 0; }));
  Frames(1);
  EXPECT_FALSE(MoreGameAdManager::SavedMoreGamesAdData().empty());

  popup->CloseThisPopup();
  Frames(1);
  popup = Open();
  Frames(20);
  EXPECT_EQ(Children(popup), 3);
  // No third request: the rows of the second opening come from the saved feed.
  EXPECT_EQ(feedRequests, 2);
}

// Closing this popup normally leaves the active popup at Null. When another has already taken its
// place, that reset must not happen, or the new popup would be forgotten while on screen.
TEST_F(MoreGamesPopupTest, APopupThatReplacedThisOneKeepsTheActivePopup) {
  BootAndSettle();
  Open();
  Frames(1);
  GameManager::Inst()->Show_Popup(Popups::Setting, true);
  // Gives the replaced popup frames in which to go away, as a late reset would only show up then.
  Frames(2);
  EXPECT_EQ(GameManager::ActivePopup, Popups::Setting);
}

}  // namespace
