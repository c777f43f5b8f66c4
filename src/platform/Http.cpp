/*
 * Encodes form fields and provides two HTTP clients that never touch the network. Both record each
 * request in sent and keep its callback until Pump. The offline client answers with an error at
 * the next Pump, while the scripted one waits until Complete supplies a response, oldest request
 * first. Pump empties its list before running callbacks, so they may send again.
 */
#include "platform/Http.h"

#include "platform/Log.h"

namespace platform {

std::string FormEncode(const std::vector<std::pair<std::string, std::string>>& fields) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  auto append = [](std::string& out, const std::string& text) {
    for (char ch : text) {
      // The shift and mask below need an unsigned value to give table indexes from 0 to 15; a
      // space, 0x20, becomes %20.
      const auto c = static_cast<unsigned char>(ch);
      const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                              c == '-' || c == '.' || c == '_' || c == '~';
      if (unreserved) {
        out += ch;
      } else {
        out += '%';
        out += kHex[c >> 4];
        out += kHex[c & 15];
      }
    }
  };
  std::string out;
  for (const auto& [name, value] : fields) {
    // After the first field the output holds at least its equals sign, so this works even when
    // names and values are empty.
    if (!out.empty()) out += '&';
    append(out, name);
    out += '=';
    append(out, value);
  }
  return out;
}

void OfflineHttpClient::Send(HttpRequest request, HttpCallback done) {
  LogInfo("HTTP", "offline: not sending a request to " + request.url);
  sent.push_back(std::move(request));
  pending_.push_back(std::move(done));
}

void OfflineHttpClient::Pump() {
  // Callbacks may send again; those wait for the next Pump.
  auto due = std::move(pending_);
  pending_.clear();
  for (auto& done : due) {
    HttpResponse r;
    r.error = "offline";
    if (done) done(std::move(r));
  }
}

void ScriptedHttpClient::Send(HttpRequest request, HttpCallback done) {
  sent.push_back(std::move(request));
  waiting_.push_back(std::move(done));
}

bool ScriptedHttpClient::Complete(HttpResponse response) {
  if (waiting_.empty()) return false;
  // The callback only changes lists here; it runs at the next Pump.
  ready_.emplace_back(std::move(waiting_.front()), std::move(response));
  waiting_.erase(waiting_.begin());
  return true;
}

void ScriptedHttpClient::Pump() {
  auto due = std::move(ready_);
  ready_.clear();
  for (auto& [done, response] : due)
    if (done) done(std::move(response));
}

}  // namespace platform
