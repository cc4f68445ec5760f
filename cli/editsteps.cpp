// The converter's editing steps. Every number is a bar position, with the range of
// the dialog's bar.
#include "cli/editsteps.h"

#include "cli/options.h"
#include "edit/colorcontrols.h"

namespace cli {
namespace {

bool ApplyHsv(TImageWindow& w, const std::vector<int>& v) {
  w.AdjustHSV(static_cast<std::int16_t>(v[0]), static_cast<std::int16_t>(v[1]), static_cast<std::int16_t>(v[2]));
  return true;
}

bool ApplyBalance(TImageWindow& w, const std::vector<int>& v) {
  w.AdjustColorBalance(static_cast<std::int16_t>(v[0]), static_cast<std::int16_t>(v[1]),
                       static_cast<std::int16_t>(v[2]));
  return true;
}

bool ApplyContrast(TImageWindow& w, const std::vector<int>& v) {
  w.AdjustContrast(static_cast<std::int16_t>(v[0]));
  return true;
}

// Three independent channels, as the dialog applies them with "&Lock RGB" off; one
// number is the same for all three.
bool ApplyGamma(TImageWindow& w, const std::vector<int>& v) {
  const int r = v[0], g = v.size() == 3 ? v[1] : v[0], b = v.size() == 3 ? v[2] : v[0];
  const std::int16_t lock = w.LockRGBGamma;
  w.LockRGBGamma = 0;
  w.AdjustGamma(static_cast<std::int16_t>(r), static_cast<std::int16_t>(g), static_cast<std::int16_t>(b));
  w.LockRGBGamma = lock;
  return true;
}

struct Range {
  int min, max;
};

struct EditOption {
  const char* name;
  std::vector<Range> values;  // one range per number
  bool oneForAll;             // a single number may stand for all of them
  const char* needed;         // what the usage error asks for
  bool (*apply)(TImageWindow&, const std::vector<int>&);
};

const std::vector<EditOption>& EditOptions() {
  static const std::vector<EditOption> options = {
      {"--hsv",
       {{-HueLimit, HueLimit}, {-SatValLimit, SatValLimit}, {-SatValLimit, SatValLimit}},
       false,
       "H,S,V with H from -359 to 359, S and V from -255 to 255",
       ApplyHsv},
      {"--balance",
       {{-BalanceLimit, BalanceLimit}, {-BalanceLimit, BalanceLimit}, {-BalanceLimit, BalanceLimit}},
       false,
       "R,G,B, each from -255 to 255",
       ApplyBalance},
      {"--contrast", {{-ContrastLimit, ContrastLimit}}, false, "a number from -256 to 256", ApplyContrast},
      {"--gamma",
       {{GammaMinPosition, GammaMaxPosition}, {GammaMinPosition, GammaMaxPosition}, {GammaMinPosition, GammaMaxPosition}},
       true,
       "R,G,B or one number for all three, each from -99 to 300",
       ApplyGamma},
  };
  return options;
}

const EditOption* Find(const std::string& name) {
  for (const EditOption& o : EditOptions())
    if (name == o.name) return &o;
  return nullptr;
}

std::vector<std::string> SplitAtCommas(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(',', start);
    parts.push_back(text.substr(start, comma - start));
    if (comma == std::string::npos) return parts;
    start = comma + 1;
  }
}

}  // namespace

bool IsEditOption(const std::string& name) { return Find(name) != nullptr; }

bool ParseEditOption(const std::string& name, const std::string& value, EditStep& step, std::string& error) {
  const EditOption* o = Find(name);
  if (!o) return false;
  const std::vector<std::string> parts = SplitAtCommas(value);
  const bool countFits = parts.size() == o->values.size() || (o->oneForAll && parts.size() == 1);
  std::vector<int> numbers;
  for (std::size_t i = 0; countFits && i < parts.size(); ++i) {
    const std::optional<int> n = ParseNumber(parts[i], o->values[i].min, o->values[i].max);
    if (!n) break;
    numbers.push_back(*n);
  }
  if (!countFits || numbers.size() != parts.size()) {
    error = "invalid value '" + value + "' for " + name + ": " + o->needed + " is needed";
    return false;
  }
  step = EditStep{name, numbers, o->apply};
  return true;
}

bool ApplyEdits(TImageWindow& w, const std::vector<EditStep>& steps) {
  for (const EditStep& s : steps)
    if (!s.apply(w, s.values)) return false;
  return true;
}

}  // namespace cli
