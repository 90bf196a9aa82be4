// What a simulated run leaves for a designer: the summary, the tables and a chart that any
// browser opens.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "automation/simulator.hpp"
#include "platform/format.hpp"

namespace leaf::automation {
namespace {

using json = nlohmann::ordered_json;
namespace fs = std::filesystem;

// Event and sample times are in seconds of play, so this one constant bounds the first-hour wait
// and also sets the chart's hour scale.
constexpr double kHour = 3600.0;

// Rounds to a tenth of a second, so 83.26 becomes 83.3. A milestone the run never reached becomes
// a JSON null, which keeps its key in the summary and can't be mistaken for time 0.
json Seconds(const std::optional<double>& s) {
  return s ? json(std::round(*s * 10.0) / 10.0) : json(nullptr);
}

// Takes a plain function pointer, so a filter can be a free function or a lambda without captures.
// It returns the first match in list order, which is the earliest time only while events are
// stored in the order they happened.
std::optional<double> First(const SimResult& r, bool (*keep)(const SimEvent&)) {
  for (const auto& e : r.events)
    if (keep(e)) return e.t;
  return std::nullopt;
}

// Walks the list backwards, relying on the same time order as First, and stops at the first match
// from the end.
std::optional<double> Last(const SimResult& r, bool (*keep)(const SimEvent&)) {
  for (auto it = r.events.rbegin(); it != r.events.rend(); ++it)
    if (keep(*it)) return it->t;
  return std::nullopt;
}

// Wraps the member function so that it fits the pointer type First and Last take.
bool IsPurchase(const SimEvent& e) {
  return e.purchase();
}
// Buildings stand for what is bought with likes; another kind of event paid in likes would have to
// be added here.
bool IsLikesPurchase(const SimEvent& e) {
  return e.kind == "building";
}

// The longest wait from a purchase in the first hour (or the start) to the next one.
double LongestGapFirstHour(const SimResult& r) {
  double previous = 0, longest = 0;
  for (const auto& e : r.events) {
    if (!e.purchase()) continue;
    // The check comes before the gap is measured, so a wait that starts inside the hour counts
    // whole even if it ends outside. With purchases at 3500 s and 4000 s the gap is 500 s, and the
    // next purchase ends the loop.
    if (previous >= kHour) break;
    longest = std::max(longest, e.t - previous);
    previous = e.t;
  }
  // Nothing more bought before the run ended: the wait lasts until then.
  if (previous < kHour) longest = std::max(longest, std::min(r.played_s, kHour) - previous);
  return longest;
}

int Count(const SimResult& r, std::string_view kind) {
  return static_cast<int>(std::count_if(r.events.begin(), r.events.end(),
                                        [&](const auto& e) { return e.kind == kind; }));
}

// Text without a comma, quote or line break passes through unchanged. Otherwise the field is
// wrapped in quotes and each inner quote is doubled, so a "b", c becomes "a ""b"", c" and stays
// one column.
std::string Csv(std::string text) {
  if (text.find_first_of(",\"\n") == std::string::npos) return text;
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

std::string Number(double v) {
  std::ostringstream s;
  // The stream's default of six significant digits would print 1234567 as 1.23457e+06. Ten digits
  // hold any int32 balance in full, and trailing zeros are still dropped, so 2.50 prints as 2.5.
  s.precision(10);
  s << std::round(v * 100.0) / 100.0;
  return s.str();
}

// Four panels over the same time axis: gold, likes, the room's income a minute, purchases so far.
std::string Chart(const SimResult& r) {
  const double W = 960, panel_h = 150, gap = 36, left = 80, right = 24, top = 48;
  // The 4 here, the 4 in the panel loop and the 3 in axis_y all follow from the number of series,
  // so adding a panel means changing them together.
  const double H = top + 4 * (panel_h + gap) + 10;
  // At least a minute, so a run of zero length doesn't divide by zero when times are scaled to x.
  const double span = std::max(60.0, r.played_s);
  const bool hours = span > 2 * kHour;
  std::ostringstream o;
  o << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << W << "\" height=\"" << H
    << "\" viewBox=\"0 0 " << W << " " << H << "\" font-family=\"sans-serif\" font-size=\"12\">\n";
  o << "<rect width=\"100%\" height=\"100%\" fill=\"#fffdf8\"/>\n";
  const auto& opt = r.options;
  o << "<text x=\"" << left << "\" y=\"24\" font-size=\"16\" fill=\"#333\">"
    << (opt.player == SimPlayer::Engaged ? "Engaged player" : "Casual player")
    << (opt.videos ? ", every video" : ", no videos") << ", seed " << opt.seed << " — "
    << ClockText(r.played_s) << " of play</text>\n";
  // The lambdas below capture nothing, so each converts to this function pointer and one loop can
  // draw all the panels.
  struct Series {
    const char* name;
    const char* colour;
    double (*value)(const SimSample&);
  };
  const Series series[] = {
      {"gold", "#c9952b", [](const SimSample& s) { return double{s.gold * 1.0}; }},
      {"likes", "#d3546b", [](const SimSample& s) { return double{s.likes * 1.0}; }},
      {"gold a minute (room's income)", "#4f8f4a",
       [](const SimSample& s) { return s.gold_per_min; }},
      {"purchases so far", "#4a6fa5", [](const SimSample& s) { return double{s.purchases * 1.0}; }},
  };
  const double plot_w = W - left - right;
  for (int k = 0; k < 4; ++k) {
    const double y0 = top + k * (panel_h + gap);
    // Each panel has its own scale, from 0 to its largest sample. Starting at 1 keeps the division
    // below defined when a series is all zeros or the timeline is empty.
    double max = 1;
    for (const auto& s : r.timeline)
      max = std::max(max, series[k].value(s));
    o << "<text x=\"" << left << "\" y=\"" << y0 - 6 << "\" fill=\"" << series[k].colour
      << "\" font-weight=\"bold\">" << series[k].name << "</text>\n";
    o << "<rect x=\"" << left << "\" y=\"" << y0 << "\" width=\"" << plot_w << "\" height=\""
      << panel_h << "\" fill=\"none\" stroke=\"#ccc\"/>\n";
    for (int g = 0; g <= 2; ++g) {
      const double v = max * g / 2.0;
      // SVG's y grows downwards, so heights are subtracted from the panel's bottom edge: g = 0
      // lands on the bottom and g = 2 on the top.
      const double y = y0 + panel_h - panel_h * g / 2.0;
      o << "<text x=\"" << left - 6 << "\" y=\"" << y + 4 << "\" text-anchor=\"end\" fill=\"#666\">"
        << Number(std::round(v)) << "</text>\n";
    }
    o << "<polyline fill=\"none\" stroke=\"" << series[k].colour
      << "\" stroke-width=\"1.6\" points=\"";
    // Time maps linearly onto the plot's 856 units, so a sample halfway through the span sits at x
    // = 80 + 428 = 508.
    for (const auto& s : r.timeline)
      o << Number(left + plot_w * s.t / span) << ","
        << Number(y0 + panel_h - panel_h * series[k].value(s) / max) << " ";
    o << "\"/>\n";
  }
  // The time axis under the last panel.
  const double axis_y = top + 3 * (panel_h + gap) + panel_h;
  const double unit = hours ? kHour : 60.0;
  // Whole units per label, chosen so that about a dozen fit. A 12 hour run gets one label an hour;
  // a 90 minute run gives ceil(7.5) = 8, so labels at 0, 8, 16 and so on to 88 min.
  const double step_units = std::max(1.0, std::ceil(span / unit / 12.0));
  // The small tolerance keeps the last label when rounding puts it a hair past the span.
  for (double u = 0; u * unit <= span + 1e-6; u += step_units) {
    const double x = left + plot_w * u * unit / span;
    o << "<text x=\"" << x << "\" y=\"" << axis_y + 16 << "\" text-anchor=\"middle\" fill=\"#666\">"
      << u << (hours ? " h" : " min") << "</text>\n";
  }
  o << "<text x=\"" << W - right << "\" y=\"" << axis_y + 30
    << "\" text-anchor=\"end\" fill=\"#666\">time of play</text>\n";
  o << "</svg>\n";
  return o.str();
}

// Pads to a column width counted in bytes. Longer text is returned whole, so it pushes the row out
// instead of being cut.
std::string PadRight(std::string text, size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}
std::string PadLeft(std::string text, size_t width) {
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

bool WriteFile(const fs::path& path, const std::string& text, std::string* why) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << text;
  // Closing flushes what is still buffered, so the test below also catches a write that fails
  // late, such as on a full disk. A failed open leaves the stream in the same failed state, so one
  // check covers both.
  f.close();
  if (f) return true;
  if (why) *why = leaf::Format("cannot write {}", path.string());
  return false;
}

}  // namespace

// Keys come out in the order they are assigned here, because the ordered JSON type keeps insertion
// order.
json SimResult::Summary() const {
  const SimResult& r = *this;
  json s;
  s["player"] = options.player == SimPlayer::Engaged ? "engaged" : "casual";
  s["videos"] = options.videos;
  s["seed"] = options.seed;
  s["played_s"] = Seconds(played_s);
  s["first_purchase_s"] = Seconds(First(r, IsPurchase));
  s["tutorial_done_s"] = Seconds(tutorial_done_s);
  s["longest_gap_first_hour_s"] = Seconds(LongestGapFirstHour(r));
  s["last_likes_purchase_s"] = Seconds(Last(r, IsLikesPurchase));
  s["last_purchase_s"] = Seconds(Last(r, IsPurchase));
  s["content_done_s"] = Seconds(maxed_s);
  s["chests_opened"] = Count(r, "chest");
  s["videos_watched"] = Count(r, "video");
  s["purchases"] = {{"plants", Count(r, "plant")},
                    {"zones", Count(r, "zone")},
                    {"upgrades", Count(r, "upgrade")},
                    {"buildings", Count(r, "building")}};
  s["claims"] = Count(r, "claim");
  // These keys are absent from an engaged run's summary, so a reader of the JSON has to check the
  // player first.
  if (options.player == SimPlayer::Casual) {
    s["days"] = options.days;
    s["visits_per_day"] = options.visits_per_day;
    s["visit_minutes"] = options.visit_minutes;
    s["content_done_day"] = maxed_day ? json(*maxed_day) : json(nullptr);
    json visits = json::array();
    for (const auto& v : r.visits)
      visits.push_back({{"day", v.day},
                        {"visit", v.number},
                        {"start_s", Seconds(v.start_t)},
                        {"bought", v.bought},
                        {"claimed", v.claimed},
                        {"chests", v.chests}});
    s["visits"] = visits;
  }
  s["errors"] = errors;
  return s;
}

std::string SimResult::Milestones() const {
  const SimResult& r = *this;
  std::vector<std::pair<std::string, std::optional<double>>> rows = {
      {"first purchase", First(r, IsPurchase)},
      {"guide finished", tutorial_done_s},
      {"sunbeam catcher built", std::nullopt},
      {"first chest", First(r, [](const SimEvent& e) { return e.kind == "chest"; })},
      {"last likes purchase", Last(r, IsLikesPurchase)},
      {"last purchase", Last(r, IsPurchase)},
      {"room maxed", maxed_s},
  };
  for (const auto& e : events)
    if (e.kind == "building" && e.what.rfind("sunbeam", 0) == 0) {
      // Index 2 is the catcher's row in the list above and must move with it if rows are added or
      // reordered. The prefix match accepts any building whose text begins with "sunbeam", and the
      // first one wins.
      rows[2].second = e.t;
      break;
    }
  // Finds the day of the last visit that had started by time t, which needs visits in order of
  // start. With visits starting at 0, 120 and 240 s, a milestone at 130 s belongs to the second;
  // one exactly on a start belongs to the visit that begins there.
  auto day_of = [&](double t) {
    int day = 0;
    for (const auto& v : visits)
      if (v.start_t <= t + 1e-9) day = v.day;
    return day;
  };
  // The day column depends on recorded visits, not on the player option, since day_of has nothing
  // to search without them.
  const bool casual = !visits.empty();
  std::string out = PadRight("milestone", 26) + PadLeft("play time", 10) + (casual ? "   day" : "");
  out += "\n";
  for (const auto& [name, t] : rows) {
    out += PadRight(name, 26) + PadLeft(t ? ClockText(*t) : "-", 10);
    if (casual && t) out += PadLeft(std::to_string(day_of(*t)), 6);
    out += "\n";
  }
  out += PadRight("longest wait, first hour", 26) + PadLeft(ClockText(LongestGapFirstHour(r)), 10) +
         "\n";
  out += PadRight("chests opened", 26) + PadLeft(std::to_string(Count(r, "chest")), 10) + "\n";
  out += PadRight("videos watched", 26) + PadLeft(std::to_string(Count(r, "video")), 10) + "\n";
  return out;
}

bool WriteSimReport(const SimResult& r, const fs::path& dir, std::string* why) {
  std::error_code ec;
  // The error code overload doesn't throw on a filesystem error. The code isn't read, because a
  // missing directory makes the first file below fail to open, and that failure reaches the caller
  // through why.
  fs::create_directories(dir, ec);
  std::string timeline = "t_s,gold,likes,plants,gold_per_min,likes_per_min,purchases\n";
  for (const auto& s : r.timeline)
    timeline += leaf::Format("{},{},{},{},{},{},{}\n", Number(s.t), s.gold, s.likes, s.plants,
                             Number(s.gold_per_min), Number(s.likes_per_min), s.purchases);
  std::string events = "t_s,day,visit,event,what,gold,likes\n";
  for (const auto& e : r.events)
    events += leaf::Format("{},{},{},{},{},{},{}\n", Number(e.t), e.day, e.visit, e.kind,
                           Csv(e.what), e.gold, e.likes);
  // Stops at the first file that fails, so why names that one; files written before it stay on
  // disk.
  return WriteFile(dir / "timeline.csv", timeline, why) &&
         WriteFile(dir / "events.csv", events, why) &&
         WriteFile(dir / "summary.json", r.Summary().dump(2) + "\n", why) &&
         WriteFile(dir / "chart.svg", Chart(r), why);
}

}  // namespace leaf::automation
