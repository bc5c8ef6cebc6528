/*
 * Keeps a table of rows in memory and offers one current record to read, edit and move through.
 * FRows owns the records, FVisible lists the positions in FRows that pass filter and sort, and
 * FCur is a position in FVisible. Edits of data fields go to FBuffer and reach the row in Post,
 * after the DoPostRecord hook has accepted them. TKVRMemTable opens on rows it has kept; TKVRQuery
 * loads them through its connection and writes changes back as one-row statements. News travels
 * from the dataset over TDataSource to each TDataLink.
 */
#include "core/data/KVR.Dataset.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace kvr {

namespace {

// The cast matters: std::tolower is undefined for negative values, which bytes above 127 become
// where char is signed.
std::string Lower(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// ASCII letters folded by hand: field look-ups run per row and per field.
bool IEquals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // Names are mostly written as they are stored.
  if (a == b) return true;
  for (std::size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x == y) continue;
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

// The whole text has to be a number: for 12x the parse stops at x and the answer is false. An
// empty text is refused first, because strtod would stop at its end and look successful.
bool ParseDouble(const std::string& s, double& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return end && *end == '\0';
}

}  // namespace

// ---- fields --------------------------------------------------------------

const TKVRValue TDataSet::kNull{};

namespace {

// FNV-1a over the name with ASCII letters folded to lower case.
// Eight letters at a time: each byte from 'A' to 'Z' (and no other) gets its
// lower case, so that names IEquals takes as one hash alike.
std::uint64_t FoldUpper(std::uint64_t x) {
  constexpr std::uint64_t ones = 0x0101010101010101ull, high = 0x8080808080808080ull;
  // The top bit of each byte is cleared first so that the additions below can't carry into the
  // next byte: the largest sum is 0x7F + 0x3F = 0xBE.
  const std::uint64_t low7 = x & ~high;
  // Adding 0x3F sets a byte's top bit from 'A' (0x41) upwards. Adding 0x25 sets it only from '['
  // (0x5B) upwards, as 'Z' gives 0x7F. A byte with the first bit and without the second is a
  // capital letter.
  const std::uint64_t atLeastA = low7 + (0x80 - 'A') * ones;
  const std::uint64_t pastZ = low7 + (0x80 - 'Z' - 1) * ones;
  // The term ~x drops bytes that had their top bit set from the start, so parts of UTF-8
  // characters are left alone, just as IEquals leaves them.
  const std::uint64_t upper = atLeastA & ~pastZ & ~x & high;
  // The mark 0x80 moved right by two is 0x20, the distance from a capital to its small letter.
  return x | (upper >> 2);
}

std::size_t NameHash(std::string_view name) {
  // The length is part of the start value. The last piece is filled up with zero bytes, so without
  // it a name and the same name followed by a zero byte would hash alike.
  std::uint64_t h = 0x9E3779B97F4A7C15ull ^ name.size();
  const char* p = name.data();
  std::size_t n = name.size();
  auto mix = [&h](std::uint64_t w) {
    h = (h ^ FoldUpper(w)) * 0xFF51AFD7ED558CCDull;
    h ^= h >> 32;
  };
  for (; n >= 8; p += 8, n -= 8) {
    std::uint64_t w;
    // Copied with memcpy because the text need not be aligned for eight-byte reads.
    std::memcpy(&w, p, 8);
    mix(w);
  }
  if (n > 0) {
    std::uint64_t w = 0;
    std::memcpy(&w, p, n);
    mix(w);
  }
  h ^= h >> 29;
  h *= 0xC4CEB9FE1A85EC53ull;
  h ^= h >> 32;
  return static_cast<std::size_t>(h);
}

}  // namespace

// The hash is taken from the member FieldName and not from the parameter, which has been moved
// from by then. FieldName must therefore stay declared before FNameHash, since members are
// initialised in the order of their declaration.
TField::TField(TDataSet& owner, std::string name, TFieldType type, int size, TFieldKind kind)
    : FieldName(std::move(name)), DataType(type), Size(size), FieldKind(kind), FOwner(owner),
      FNameHash(NameHash(FieldName)) {}

const TKVRValue& TField::Value() const {
  // CurrentRow is the edit buffer during edit and insert, otherwise the stored row. Without a
  // current record it is an empty row, so the field reads as null instead of failing.
  const auto& row = FOwner.CurrentRow();
  return FIndex < static_cast<int>(row.size()) ? row[FIndex] : TDataSet::kNull;
}

TKVRValue TField::OldValue() const {
  // While editing, the value from before the edit; for a new record null, since it had no earlier
  // value; otherwise old and current value are the same.
  if (FOwner.FState == TDataSetState::dsEdit) return FOwner.FOldBuffer[FIndex];
  if (FOwner.FState == TDataSetState::dsInsert) return {};
  return Value();
}

std::int64_t TField::AsInteger() const {
  const auto& v = Value();
  switch (v.kind) {
    case TKVRValue::Kind::Null:
      return 0;
    case TKVRValue::Kind::Integer:
      return v.i;
    case TKVRValue::Kind::Float:
      return static_cast<std::int64_t>(std::llround(v.f));
    case TKVRValue::Kind::Text: {
      std::int64_t r = 0;
      auto res = std::from_chars(v.s.data(), v.s.data() + v.s.size(), r);
      // Text that isn't wholly an integer gets a second try as a decimal number and is rounded.
      // For 12.6 the integer parse stops at the point, and the result is 13. Halves round away
      // from zero.
      if (res.ec != std::errc() || res.ptr != v.s.data() + v.s.size()) {
        double d;
        if (ParseDouble(v.s, d)) return static_cast<std::int64_t>(std::llround(d));
        throw EKVRDatasetError("'" + v.s + "' is not a valid integer value for field '" +
                               FieldName + "'");
      }
      return r;
    }
  }
  return 0;
}

double TField::AsFloat() const {
  const auto& v = Value();
  switch (v.kind) {
    case TKVRValue::Kind::Null:
      return 0;
    case TKVRValue::Kind::Integer:
      return static_cast<double>(v.i);
    case TKVRValue::Kind::Float:
      return v.f;
    case TKVRValue::Kind::Text: {
      double d;
      if (!ParseDouble(v.s, d))
        throw EKVRDatasetError("'" + v.s + "' is not a valid floating point value for field '" +
                               FieldName + "'");
      return d;
    }
  }
  return 0;
}

bool TField::AsBoolean() const {
  const auto& v = Value();
  if (v.IsNull()) return false;
  if (v.kind == TKVRValue::Kind::Text) {
    std::string l = Lower(v.s);
    if (l == "true" || l == "on") return true;
    if (l == "false" || l == "off" || l.empty()) return false;
  }
  // Numbers and remaining texts are true when not zero. A text such as yes is no number, so
  // AsFloat throws rather than taking it as false.
  return AsFloat() != 0;
}

bool TField::CanModify() const {
  // While OnCalcFields runs the rule is reversed: only calculated and lookup fields may be
  // written.
  if (FOwner.FState == TDataSetState::dsCalcFields) return FieldKind != TFieldKind::fkData;
  return !ReadOnly && FieldKind == TFieldKind::fkData &&
         (FOwner.FState == TDataSetState::dsEdit || FOwner.FState == TDataSetState::dsInsert);
}

void TField::SetValue(const TKVRValue& v) {
  if (FOwner.FState == TDataSetState::dsCalcFields) {
    if (FieldKind == TFieldKind::fkData)
      throw EKVRDatasetError("Field '" + FieldName + "' cannot be modified");
    // Calculated values go straight into the stored row, with no change event, because the handler
    // runs for the current record each time it is reached.
    FOwner.FRows[FOwner.FVisible[FOwner.FCur]][FIndex] = v;
    return;
  }
  if (FieldKind != TFieldKind::fkData) {
    // Calculated and lookup values are kept on the record but never posted.
    if (FOwner.FState == TDataSetState::dsEdit || FOwner.FState == TDataSetState::dsInsert)
      FOwner.FBuffer[FIndex] = v;
    else if (FOwner.FCur >= 0)
      FOwner.FRows[FOwner.FVisible[FOwner.FCur]][FIndex] = v;
    return;
  }
  if (ReadOnly) throw EKVRDatasetError("Field '" + FieldName + "' cannot be modified");
  if (FOwner.FState != TDataSetState::dsEdit && FOwner.FState != TDataSetState::dsInsert)
    throw EKVRDatasetError(FOwner.Name + ": Dataset not in edit or insert mode");
  // The value is in the buffer before FieldChanged runs, so an OnChange handler already reads the
  // new one. It may throw, and the value stays set then.
  FOwner.FBuffer[FIndex] = v;
  FOwner.FieldChanged(*this);
}

void TField::SetAsString(const std::string& v) {
  switch (DataType) {
    case TFieldType::ftInteger:
    case TFieldType::ftLargeint:
    case TFieldType::ftBoolean: {
      // An empty text means null for integer, boolean and float fields; in the default case below
      // it is stored as a text of length zero.
      if (v.empty()) {
        Clear();
        return;
      }
      std::int64_t r = 0;
      // Stricter than reading: the text 1.5 is refused here, while AsInteger would round a stored
      // 1.5.
      auto res = std::from_chars(v.data(), v.data() + v.size(), r);
      if (res.ec != std::errc() || res.ptr != v.data() + v.size())
        throw EKVRDatasetError("'" + v + "' is not a valid integer value for field '" + FieldName +
                               "'");
      SetValue(TKVRValue::Int(r));
      return;
    }
    case TFieldType::ftFloat: {
      if (v.empty()) {
        Clear();
        return;
      }
      double d;
      if (!ParseDouble(v, d))
        throw EKVRDatasetError("'" + v + "' is not a valid floating point value for field '" +
                               FieldName + "'");
      SetValue(TKVRValue::Text(v));  // keep the exact decimal text
      return;
    }
    default:
      SetValue(TKVRValue::Text(v));
  }
}

// ---- data sources and links ----------------------------------------------

TDataLink::~TDataLink() { SetDataSource(nullptr); }

void TDataLink::SetDataSource(TDataSource* source) {
  // Setting the same source again does nothing, so a link is never listed twice. Otherwise it
  // leaves the old list before it joins the new one, and ActiveChanged tells it that its dataset
  // may be another.
  if (FSource == source) return;
  if (FSource) {
    auto& v = FSource->FLinks;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
  }
  FSource = source;
  if (FSource) FSource->FLinks.push_back(this);
  ActiveChanged();
}

TDataSet* TDataLink::DataSet() const { return FSource ? FSource->DataSet() : nullptr; }
bool TDataLink::Active() const { return DataSet() && DataSet()->Active(); }
bool TDataLink::Editing() const {
  auto* ds = DataSet();
  return ds && (ds->State() == TDataSetState::dsEdit || ds->State() == TDataSetState::dsInsert);
}

TDataSource::~TDataSource() {
  // The dataset goes first, while the links are still attached, so they hear that it is gone. The
  // loop then runs over a copy, since each SetDataSource(nullptr) erases its link from FLinks.
  SetDataSet(nullptr);
  for (auto* l : std::vector<TDataLink*>(FLinks)) l->SetDataSource(nullptr);
}

void TDataSource::SetDataSet(TDataSet* ds) {
  if (FDataSet == ds) return;
  if (FDataSet) {
    auto& v = FDataSet->FSources;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
  }
  FDataSet = ds;
  if (FDataSet) FDataSet->FSources.push_back(this);
  Notify(Event::Active, nullptr);
}

void TDataSource::Notify(Event e, TField* field) {
  // A disabled source drops the event for its links and for its own handlers; nothing is kept for
  // later.
  if (!Enabled) return;
  // A link may attach or detach in its handler, which changes FLinks; the copy keeps the loop
  // valid.
  for (auto* l : std::vector<TDataLink*>(FLinks)) {
    switch (e) {
      case Event::Active:
        l->ActiveChanged();
        break;
      case Event::DataSet:
        l->DataSetChanged();
        break;
      case Event::Editing:
        l->EditingChanged();
        break;
      case Event::Record:
        l->RecordChanged(field);
        break;
      case Event::Scrolled:
        l->DataSetScrolled();
        break;
    }
  }
  // Changes of state reach OnStateChange, changes of data or position OnDataChange. Both run after
  // the links, so the handlers find them up to date.
  if ((e == Event::Active || e == Event::Editing) && OnStateChange) OnStateChange(*this);
  if ((e == Event::DataSet || e == Event::Record || e == Event::Scrolled) && OnDataChange)
    OnDataChange(*this, field);
}

// ---- filter expressions --------------------------------------------------

class TDataSet::FilterExpr {
 public:
  // Parses once into a tree that Matches then walks for each row. The levels are or, and, not,
  // comparison, operand, from loosest to tightest: A = 1 or B = 2 and not C = 3 is read as A = 1
  // or (B = 2 and (not C = 3)). Text left over at the end is an error, so a half-understood filter
  // is never used.
  FilterExpr(const TDataSet& ds, const std::string& text) : FDs(ds), FText(text) {
    FRoot = ParseOr();
    SkipBlanks();
    if (FPos < FText.size()) Fail("unexpected text");
  }
  bool Matches(const Row& row) const { return Truth(Eval(*FRoot, row)); }

 private:
  enum class Op { Or, And, Not, Cmp, Like, IsNull, IsNotNull, In, Field, Literal };
  struct Node {
    Op op;
    std::string cmp;
    int field = -1;
    TKVRValue value;
    std::vector<std::unique_ptr<Node>> kids;
  };
  using NodeP = std::unique_ptr<Node>;

  [[noreturn]] void Fail(const std::string& why) const {
    throw EKVRDatasetError("Invalid filter expression \"" + FText + "\": " + why);
  }
  void SkipBlanks() {
    while (FPos < FText.size() && std::isspace(static_cast<unsigned char>(FText[FPos]))) ++FPos;
  }
  bool Keyword(const char* kw) {
    SkipBlanks();
    std::size_t n = std::char_traits<char>::length(kw);
    if (FPos + n > FText.size() || !IEquals(FText.substr(FPos, n), kw)) return false;
    // The word must end here, so a field named order is not taken as the keyword or. On a mismatch
    // only blanks have been skipped.
    if (FPos + n < FText.size()) {
      unsigned char c = FText[FPos + n];
      if (std::isalnum(c) || c == '_') return false;
    }
    FPos += n;
    return true;
  }
  NodeP Make(Op op) {
    auto n = std::make_unique<Node>();
    n->op = op;
    return n;
  }
  NodeP ParseOr() {
    auto left = ParseAnd();
    while (Keyword("or")) {
      auto n = Make(Op::Or);
      // The tree so far becomes the left child, so a chain of equal operators groups from the
      // left.
      n->kids.push_back(std::move(left));
      n->kids.push_back(ParseAnd());
      left = std::move(n);
    }
    return left;
  }
  NodeP ParseAnd() {
    auto left = ParseNot();
    while (Keyword("and")) {
      auto n = Make(Op::And);
      n->kids.push_back(std::move(left));
      n->kids.push_back(ParseNot());
      left = std::move(n);
    }
    return left;
  }
  NodeP ParseNot() {
    if (Keyword("not")) {
      auto n = Make(Op::Not);
      n->kids.push_back(ParseNot());
      return n;
    }
    return ParseCmp();
  }
  NodeP ParseCmp() {
    auto left = ParsePrimary();
    SkipBlanks();
    if (Keyword("is")) {
      bool neg = Keyword("not");
      if (!Keyword("null")) Fail("NULL expected");
      auto n = Make(neg ? Op::IsNotNull : Op::IsNull);
      n->kids.push_back(std::move(left));
      return n;
    }
    bool negLike = false;
    // The word not may begin NOT LIKE or NOT IN. If neither follows, the position is put back so
    // that the caller sees the text unread.
    std::size_t save = FPos;
    if (Keyword("not")) {
      if (Keyword("like"))
        negLike = true;
      else if (Keyword("in")) {
        auto in = ParseIn(std::move(left));
        auto n = Make(Op::Not);
        n->kids.push_back(std::move(in));
        return n;
      } else
        FPos = save;
    }
    if (negLike || Keyword("like")) {
      auto n = Make(Op::Like);
      n->kids.push_back(std::move(left));
      n->kids.push_back(ParsePrimary());
      if (!negLike) return n;
      auto m = Make(Op::Not);
      m->kids.push_back(std::move(n));
      return m;
    }
    if (Keyword("in")) return ParseIn(std::move(left));
    // The two-character operators come first; otherwise <= would be taken as < with an operand
    // that starts with an equals sign.
    static const char* ops[] = {"<>", "!=", "<=", ">=", "=", "<", ">"};
    for (const char* op : ops) {
      std::size_t n = std::char_traits<char>::length(op);
      if (FText.compare(FPos, n, op) == 0) {
        FPos += n;
        auto node = Make(Op::Cmp);
        node->cmp = op;
        node->kids.push_back(std::move(left));
        node->kids.push_back(ParsePrimary());
        return node;
      }
    }
    // No operator is needed: an operand alone is a valid condition and is judged by Truth.
    return left;
  }
  NodeP ParseIn(NodeP left) {
    SkipBlanks();
    if (FPos >= FText.size() || FText[FPos] != '(') Fail("( expected after IN");
    ++FPos;
    // The first child is the value looked for and the others are the list. Eval relies on this
    // order and starts its loop at 1. An empty list fails, since ParsePrimary wants an operand.
    auto n = Make(Op::In);
    n->kids.push_back(std::move(left));
    for (;;) {
      n->kids.push_back(ParsePrimary());
      SkipBlanks();
      if (FPos < FText.size() && FText[FPos] == ',') {
        ++FPos;
        continue;
      }
      if (FPos < FText.size() && FText[FPos] == ')') {
        ++FPos;
        break;
      }
      Fail(") expected");
    }
    return n;
  }
  NodeP ParsePrimary() {
    SkipBlanks();
    if (FPos >= FText.size()) Fail("operand expected");
    char c = FText[FPos];
    if (c == '(') {
      ++FPos;
      auto n = ParseOr();
      SkipBlanks();
      if (FPos >= FText.size() || FText[FPos] != ')') Fail(") expected");
      ++FPos;
      return n;
    }
    if (c == '\'' || c == '"') {
      std::string v;
      ++FPos;
      for (;;) {
        if (FPos >= FText.size()) Fail("unterminated text");
        if (FText[FPos] == c) {
          // A quote written twice stands for one, so 'O''Brien' gives O'Brien. The same holds for
          // double quotes, which also enclose texts here and not field names.
          if (FPos + 1 < FText.size() && FText[FPos + 1] == c) {
            v += c;
            FPos += 2;
            continue;
          }
          ++FPos;
          break;
        }
        v += FText[FPos++];
      }
      auto n = Make(Op::Literal);
      n->value = TKVRValue::Text(v);
      return n;
    }
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '.') {
      // The first character is taken unseen because it may be a sign. The loop gathers digits and
      // points, and ParseDouble then refuses a piece such as 1.2.3.
      std::size_t b = FPos++;
      while (FPos < FText.size() &&
             (std::isdigit(static_cast<unsigned char>(FText[FPos])) || FText[FPos] == '.'))
        ++FPos;
      double d;
      if (!ParseDouble(FText.substr(b, FPos - b), d)) Fail("bad number");
      auto n = Make(Op::Literal);
      n->value = TKVRValue::Real(d);
      return n;
    }
    std::string name;
    // Square brackets allow field names with blanks or signs in them, and names that look like
    // keywords up to the lookup below.
    if (c == '[') {
      auto e = FText.find(']', FPos);
      if (e == std::string::npos) Fail("] expected");
      name = FText.substr(FPos + 1, e - FPos - 1);
      FPos = e + 1;
    } else {
      while (FPos < FText.size() &&
             (std::isalnum(static_cast<unsigned char>(FText[FPos])) || FText[FPos] == '_' ||
              static_cast<unsigned char>(FText[FPos]) >= 0x80))
        name += FText[FPos++];
    }
    if (name.empty()) Fail("operand expected");
    if (IEquals(name, "null")) return Make(Op::Literal);
    if (IEquals(name, "true") || IEquals(name, "false")) {
      auto n = Make(Op::Literal);
      n->value = TKVRValue::Int(IEquals(name, "true") ? 1 : 0);
      return n;
    }
    // The name becomes a field index once, here. A wrong name therefore fails when the filter is
    // set, and rows are read without any lookup.
    TField* f = FDs.FindField(name);
    if (!f) Fail("field '" + name + "' not found");
    auto n = Make(Op::Field);
    n->field = f->Index();
    return n;
  }

  static bool Truth(const TKVRValue& v) {
    if (v.IsNull()) return false;
    if (v.kind == TKVRValue::Kind::Integer) return v.i != 0;
    if (v.kind == TKVRValue::Kind::Float) return v.f != 0;
    // A text is true as soon as it isn't empty, so the text 0 counts as true, unlike in
    // TField::AsBoolean.
    return !v.s.empty();
  }
  static bool Numeric(const TKVRValue& v, double& d) {
    if (v.kind == TKVRValue::Kind::Integer) {
      d = static_cast<double>(v.i);
      return true;
    }
    if (v.kind == TKVRValue::Kind::Float) {
      d = v.f;
      return true;
    }
    if (v.kind == TKVRValue::Kind::Text) return ParseDouble(v.s, d);
    return false;
  }
  static bool LikeMatch(const std::string& s, std::size_t si, const std::string& p,
                        std::size_t pi) {
    while (pi < p.size()) {
      char pc = p[pi];
      if (pc == '%' || pc == '*') {
        // A wildcard tries each possible length, from nothing up to the rest of the text, and
        // matches the remaining pattern behind it. For B%a and Beata it succeeds when % has taken
        // eat. The loop includes s.size() so that a wildcard at the end may stand for nothing.
        for (std::size_t k = si; k <= s.size(); ++k)
          if (LikeMatch(s, k, p, pi + 1)) return true;
        return false;
      }
      if (si >= s.size()) return false;
      if (pc != '_' && pc != '?' &&
          std::tolower(static_cast<unsigned char>(pc)) !=
              std::tolower(static_cast<unsigned char>(s[si])))
        return false;
      ++si;
      ++pi;
    }
    // The pattern is used up, so the text has to be as well: LIKE without a wildcard compares the
    // whole value.
    return si == s.size();
  }
  static int Compare(const TKVRValue& a, const TKVRValue& b, bool& prefixMatch) {
    double x, y;
    prefixMatch = false;
    // Compared as numbers when at least one side is a number and the other can be read as one. Two
    // texts are compared as texts: the number 10 is greater than '9', but the text '10' is less
    // than '9'.
    if ((a.kind != TKVRValue::Kind::Text || b.kind != TKVRValue::Kind::Text) && Numeric(a, x) &&
        Numeric(b, y))
      return x < y ? -1 : (x > y ? 1 : 0);
    std::string l = Lower(a.AsString()), r = Lower(b.AsString());
    // Only a star at the end of the right side has this meaning: Name = 'b*' takes Beto as equal,
    // since both are lowered and only one letter is compared.
    if (!r.empty() && r.back() == '*') {  // 'abc*' compares the beginning only
      r.pop_back();
      prefixMatch = true;
      return l.compare(0, r.size(), r) == 0 ? 0 : (l < r ? -1 : 1);
    }
    return l.compare(r) < 0 ? -1 : (l == r ? 0 : 1);
  }
  TKVRValue Eval(const Node& n, const Row& row) const {
    // Conditions yield 1 or 0 and never null. A comparison such as A > 1 is false for a null A, so
    // not (A > 1) is true for it, where SQL would leave the row out.
    auto B = [](bool b) { return TKVRValue::Int(b ? 1 : 0); };
    switch (n.op) {
      case Op::Or:
        return B(Truth(Eval(*n.kids[0], row)) || Truth(Eval(*n.kids[1], row)));
      case Op::And:
        return B(Truth(Eval(*n.kids[0], row)) && Truth(Eval(*n.kids[1], row)));
      case Op::Not:
        return B(!Truth(Eval(*n.kids[0], row)));
      case Op::Field:
        return row[n.field];
      case Op::Literal:
        return n.value;
      case Op::IsNull:
        return B(Eval(*n.kids[0], row).IsNull());
      case Op::IsNotNull:
        return B(!Eval(*n.kids[0], row).IsNull());
      case Op::Like: {
        auto a = Eval(*n.kids[0], row), p = Eval(*n.kids[1], row);
        if (a.IsNull() || p.IsNull()) return B(false);
        return B(LikeMatch(a.AsString(), 0, p.AsString(), 0));
      }
      case Op::In: {
        auto a = Eval(*n.kids[0], row);
        // A null is in no list, and null members of the list are passed over.
        if (a.IsNull()) return B(false);
        bool pm;
        for (std::size_t i = 1; i < n.kids.size(); ++i) {
          auto v = Eval(*n.kids[i], row);
          if (!v.IsNull() && Compare(a, v, pm) == 0) return B(true);
        }
        return B(false);
      }
      case Op::Cmp: {
        auto a = Eval(*n.kids[0], row), b = Eval(*n.kids[1], row);
        if (a.IsNull() || b.IsNull()) {
          // null = null holds, as in the filter of an in-memory table
          if (n.cmp == "=") return B(a.IsNull() && b.IsNull());
          if (n.cmp == "<>" || n.cmp == "!=") return B(a.IsNull() != b.IsNull());
          return B(false);
        }
        bool pm;
        int c = Compare(a, b, pm);
        if (n.cmp == "=") return B(c == 0);
        if (n.cmp == "<>" || n.cmp == "!=") return B(c != 0);
        if (n.cmp == "<") return B(c < 0);
        if (n.cmp == "<=") return B(c <= 0);
        if (n.cmp == ">") return B(c > 0);
        return B(c >= 0);
      }
    }
    return {};
  }

  const TDataSet& FDs;
  std::string FText;
  std::size_t FPos = 0;
  NodeP FRoot;
};

// ---- datasets ------------------------------------------------------------

TDataSet::TDataSet(std::string name) : Name(std::move(name)) {}

TDataSet::~TDataSet() {
  // SetDataSet(nullptr) takes the source out of FSources, so the loop needs its own copy.
  // Afterwards no source points to the destroyed dataset.
  for (auto* s : std::vector<TDataSource*>(FSources)) s->SetDataSet(nullptr);
}

TField& TDataSet::AddField(const std::string& name, TFieldType type, int size, TFieldKind kind) {
  if (FindField(name)) throw EKVRDatasetError(Name + ": Duplicate field name '" + name + "'");
  // Data fields are bound to the columns of the rows already loaded; calculated and lookup fields
  // may join an open dataset.
  if (Active() && kind == TFieldKind::fkData)
    throw EKVRDatasetError(Name + ": Cannot add a data field to an open dataset");
  FFields.push_back(std::make_unique<TField>(*this, name, type, size, kind));
  Renumber();
  // Each row must have one value per field, as indexes are used on rows without further checks.
  // The edit buffers follow for the same reason.
  for (auto& r : FRows) r.resize(FFields.size());
  if (FState == TDataSetState::dsEdit || FState == TDataSetState::dsInsert) {
    FBuffer.resize(FFields.size());
    FOldBuffer.resize(FFields.size());
  }
  return *FFields.back();
}

namespace {

// Room for `n` names at most half full.
void ResetSlots(std::vector<int>& slots, std::size_t n) {
  // The capacity is a power of two so that a mask can replace the division. Five names need 10
  // places and get 16, as 8 are too few.
  std::size_t cap = 8;
  while (cap < 2 * n) cap <<= 1;
  slots.assign(cap, -1);
}

// The position of `name` among `fields` through `slots` (the first one
// stored under it), -1 when absent; a position whose field was taken away
// (null) is passed over.
int FindSlot(const std::vector<int>& slots, const std::vector<std::unique_ptr<TField>>& fields,
             std::string_view name, std::size_t hash) {
  if (slots.empty()) return -1;
  const std::size_t mask = slots.size() - 1;
  // Walks on from the place the hash points to, back to the start at the end. The free places that
  // ResetSlots leaves make sure that the walk meets a -1 and ends.
  for (std::size_t h = hash & mask;; h = (h + 1) & mask) {
    const int i = slots[h];
    if (i < 0) return -1;
    const TField* f = fields[static_cast<std::size_t>(i)].get();
    if (f && f->CaseBlindHash() == hash && IEquals(f->FieldName, name)) return i;
  }
}

// Stores position `pos` of `fields` under its field's name; the slots keep
// at least half of their room free.
void InsertSlot(std::vector<int>& slots, const std::vector<std::unique_ptr<TField>>& fields, int pos) {
  const std::size_t mask = slots.size() - 1;
  std::size_t h = fields[static_cast<std::size_t>(pos)]->CaseBlindHash() & mask;
  while (slots[h] >= 0) h = (h + 1) & mask;
  slots[h] = pos;
}

}  // namespace

// Rebuilds indexes and slots together. The two must agree, since FindField answers with a position
// in FFields.
void TDataSet::Renumber() {
  ResetSlots(FNameSlots, FFields.size());
  for (std::size_t i = 0; i < FFields.size(); ++i) {
    FFields[i]->FIndex = static_cast<int>(i);
    InsertSlot(FNameSlots, FFields, static_cast<int>(i));
  }
}

TField* TDataSet::FindField(std::string_view name) const {
  const int i = FindSlot(FNameSlots, FFields, name, NameHash(name));
  return i < 0 ? nullptr : FFields[static_cast<std::size_t>(i)].get();
}

std::string FieldText(const TDataSet& ds, const std::string& name) {
  // A closed dataset, a missing field and a null all give an empty text, so callers can read
  // optional fields without checks. FieldByName is the one that throws.
  TField* f = ds.Active() ? ds.FindField(name) : nullptr;
  return f == nullptr || f->IsNull() ? std::string() : f->AsString();
}

TField& TDataSet::FieldByName(const std::string& name) const {
  TField* f = FindField(name);
  if (!f) throw EKVRDatasetError(Name + ": Field '" + name + "' not found");
  return *f;
}

const std::vector<TKVRValue>& TDataSet::CurrentRow() const {
  static const Row empty;
  // During edit and insert readers get the buffer, so fields and bound controls show what has been
  // typed before it is posted.
  if (FState == TDataSetState::dsEdit || FState == TDataSetState::dsInsert) return FBuffer;
  if (FCur < 0 || FCur >= static_cast<int>(FVisible.size())) return empty;
  return FRows[FVisible[FCur]];
}

const TKVRValue& TDataSet::RecordValue(int recNo, int field) const {
  // Record numbers start at 1 and count only visible rows. The stored row is read, not the edit
  // buffer, and positions outside give null.
  if (recNo < 1 || recNo > static_cast<int>(FVisible.size())) return kNull;
  const Row& row = FRows[FVisible[recNo - 1]];
  return field >= 0 && field < static_cast<int>(row.size()) ? row[field] : kNull;
}

namespace {

// A data field takes its column's type, size and origin: the column's texts
// move into it when the column is the caller's own (an rvalue), else they are
// copied; a text the field has already is left as it is.
template <class Column>
void DescribeField(TField& f, Column&& c) {
  f.DataType = c.Type;
  f.Size = c.Size;
  if (f.OriginSchema != c.BaseSchema) f.OriginSchema = std::forward<Column>(c).BaseSchema;
  if (f.OriginTable != c.BaseTable) f.OriginTable = std::forward<Column>(c).BaseTable;
  if (f.OriginColumn != c.BaseColumn) f.OriginColumn = std::forward<Column>(c).BaseColumn;
}

}  // namespace

void TDataSet::SetDataColumns(std::vector<TKVRDBColumn> columns) {
  // Opened again on the same columns: the data fields lead, one per column
  // under its own name, and stay as they are.
  if (SameDataColumns(columns)) {
    // The columns belong to this call, so their texts can be moved out one after the other; the
    // vector is not used again.
    for (std::size_t i = 0; i < columns.size(); ++i) DescribeField(*FFields[i], std::move(columns[i]));
    return;
  }
  ReplaceDataFields(std::move(columns));
}

void TDataSet::ShareDataColumns(const std::vector<TKVRDBColumn>& columns) {
  if (SameDataColumns(columns)) {
    // The columns are shared with others and must stay whole, so they are copied.
    for (std::size_t i = 0; i < columns.size(); ++i) DescribeField(*FFields[i], columns[i]);
    return;
  }
  ReplaceDataFields(columns);
}

bool TDataSet::SameDataColumns(const std::vector<TKVRDBColumn>& columns) const {
  // True only if the leading fields are data fields with the names of the columns, in order, and
  // none behind them is a data field. A result with two columns Id never passes, because the
  // second field is named Id_1; it takes the longer way, which finds both fields again.
  if (columns.size() > FFields.size()) return false;
  for (std::size_t i = 0; i < FFields.size(); ++i)
    if (!(i < columns.size() ? FFields[i]->FieldKind == TFieldKind::fkData &&
                                   IEquals(FFields[i]->FieldName, columns[i].Name)
                             : FFields[i]->FieldKind != TFieldKind::fkData))
      return false;
  return true;
}

void TDataSet::ReplaceDataFields(std::vector<TKVRDBColumn> columns) {
  // Reuse field objects by name so that bound controls and handlers stay valid.
  std::vector<std::unique_ptr<TField>> data, extra;
  // Data fields are set aside for reuse by name, the others to be put back behind the new columns.
  // What is still in data at the end is destroyed with it.
  for (auto& f : FFields)
    (f->FieldKind == TFieldKind::fkData ? data : extra).push_back(std::move(f));
  FFields.clear();
  std::vector<int> oldSlots;
  if (!data.empty()) {
    ResetSlots(oldSlots, data.size());
    for (std::size_t i = 0; i < data.size(); ++i) InsertSlot(oldSlots, data, static_cast<int>(i));
  }
  ResetSlots(FNameSlots, columns.size() + extra.size());
  FFields.reserve(columns.size() + extra.size());
  for (auto& c : columns) {
    std::size_t hash = NameHash(c.Name);
    std::string name;
    if (FindSlot(FNameSlots, FFields, c.Name, hash) < 0) {
      name = std::move(c.Name);
    } else {
      // Field names must be unique, so a repeated column gets a number: Id, Id, Id become Id,
      // Id_1, Id_2. The original name stays in c.Name, as only the other branch moves it away.
      for (int n = 1;; ++n) {
        name = c.Name + "_" + std::to_string(n);
        hash = NameHash(name);
        if (FindSlot(FNameSlots, FFields, name, hash) < 0) break;
      }
    }
    std::unique_ptr<TField> f;
    if (const int old = FindSlot(oldSlots, data, name, hash); old >= 0)
      f = std::move(data[static_cast<std::size_t>(old)]);
    if (!f) f = std::make_unique<TField>(*this, std::move(name), c.Type, c.Size, TFieldKind::fkData);
    DescribeField(*f, std::move(c));
    f->FIndex = static_cast<int>(FFields.size());
    FFields.push_back(std::move(f));
    // Must follow the push_back, because InsertSlot reads the hash from the field at that
    // position.
    InsertSlot(FNameSlots, FFields, FFields.back()->FIndex);
  }
  // Placed last, so when a column and a calculated field share a name, the lookup finds the column
  // first.
  for (auto& f : extra) {
    f->FIndex = static_cast<int>(FFields.size());
    FFields.push_back(std::move(f));
    InsertSlot(FNameSlots, FFields, FFields.back()->FIndex);
  }
}

TDataSet::Row TDataSet::BlankRow() const { return Row(FFields.size()); }

void TDataSet::SetState(TDataSetState s) {
  if (FState == s) return;
  bool wasEditing = FState == TDataSetState::dsEdit || FState == TDataSetState::dsInsert;
  bool editing = s == TDataSetState::dsEdit || s == TDataSetState::dsInsert;
  bool activeChange = (FState == TDataSetState::dsInactive) != (s == TDataSetState::dsInactive);
  // Set before the notification, so that listeners asking for the state get the new one. A step
  // between browse states or between edit and insert sends nothing.
  FState = s;
  if (activeChange)
    NotifySources(TDataSource::Event::Active);
  else if (wasEditing != editing)
    NotifySources(TDataSource::Event::Editing);
}

void TDataSet::NotifySources(TDataSource::Event e, TField* f) {
  // Events that occur while controls are disabled are dropped; EnableControls makes up for them
  // with a single DataSet event.
  if (FDisableCount > 0) return;
  for (auto* s : std::vector<TDataSource*>(FSources)) s->Notify(e, f);
}

void TDataSet::EnableControls() {
  // Calls may be nested: only the one that brings the count back to zero sends the event, and a
  // call too many does nothing.
  if (FDisableCount > 0 && --FDisableCount == 0) NotifySources(TDataSource::Event::DataSet);
}

void TDataSet::CheckActive() const {
  if (!Active())
    throw EKVRDatasetError(Name + ": Cannot perform this operation on a closed dataset");
}

void TDataSet::CheckBrowseMode() {
  CheckActive();
  // Moving, filtering or sorting saves a pending record first. If Post throws, the caller stops
  // there and the record stays in edit.
  if (FState == TDataSetState::dsEdit || FState == TDataSetState::dsInsert) Post();
}

void TDataSet::ClearRows() {
  FRows.clear();
  FVisible.clear();
  FCur = -1;
}

void TDataSet::Open() {
  if (Active()) return;
  if (BeforeOpen) BeforeOpen(*this);
  std::vector<Row> rows;
  // Rows are collected apart and taken over only when DoOpen has returned; if it throws, the
  // dataset stays closed. DoOpen may also set the fields, so the rows are brought to the field
  // count afterwards.
  DoOpen(rows);
  for (auto& r : rows) r.resize(FFields.size());
  FRows = std::move(rows);
  FBuffer.clear();
  FOldBuffer.clear();
  SetState(TDataSetState::dsBrowse);
  ApplyFilter();
  MoveTo(FVisible.empty() ? -1 : 0);
  if (AfterOpen) AfterOpen(*this);
  if (AfterScroll) AfterScroll(*this);
}

void TDataSet::Close() {
  if (!Active()) return;
  if (BeforeClose) BeforeClose(*this);
  // A pending edit is thrown away here and not posted. ClosingRows gets the rows before they are
  // cleared, which is the subclass's chance to keep them.
  FBuffer.clear();
  FOldBuffer.clear();
  ClosingRows(FRows);
  ClearRows();
  SetState(TDataSetState::dsInactive);
  if (AfterClose) AfterClose(*this);
}

bool TDataSet::RowMatches(const Row& row) const { return !FFilter || FFilter->Matches(row); }

void TDataSet::ApplyFilter() {
  // Builds the view anew from all rows, in their stored order, before sorting. FCur is not touched
  // and may point to another record or past the end, so callers move afterwards.
  FVisible.clear();
  FVisible.reserve(FRows.size());
  bool on = FFiltered && FFilter;
  for (std::size_t i = 0; i < FRows.size(); ++i)
    if (!on || FFilter->Matches(FRows[i])) FVisible.push_back(static_cast<int>(i));
  SortView();
}

void TDataSet::SortView() {
  if (FIndexFields.empty()) return;
  auto less = [&](int a, int b) {
    for (int f : FIndexFields) {
      const TKVRValue& x = FRows[a][f];
      const TKVRValue& y = FRows[b][f];
      // Nulls sort before all values, and two nulls leave the decision to the next index field.
      if (x.IsNull() || y.IsNull()) {
        if (x.IsNull() != y.IsNull()) return x.IsNull();
        continue;
      }
      if (x.kind != TKVRValue::Kind::Text && y.kind != TKVRValue::Kind::Text) {
        double dx = x.kind == TKVRValue::Kind::Integer ? static_cast<double>(x.i) : x.f;
        double dy = y.kind == TKVRValue::Kind::Integer ? static_cast<double>(y.i) : y.f;
        if (dx != dy) return dx < dy;
        continue;
      }
      int c = Lower(x.AsString()).compare(Lower(y.AsString()));
      if (c != 0) return c < 0;
    }
    return false;
  };
  // The stable sort keeps rows with equal keys in the order they had, so the view does not jump
  // when it is sorted again.
  std::stable_sort(FVisible.begin(), FVisible.end(), less);
}

void TDataSet::SetIndexFieldNames(const std::string& names) {
  std::vector<int> fields;
  std::size_t b = 0;
  while (b <= names.size()) {
    std::size_t e = names.find(';', b);
    if (e == std::string::npos) e = names.size();
    std::string name = names.substr(b, e - b);
    while (!name.empty() && name.front() == ' ') name.erase(0, 1);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    // An unknown name throws here, while the new list is still local, so the old order stays in
    // force. Blanks around names and empty parts are allowed, as in "Company; Id;".
    if (!name.empty()) fields.push_back(FieldByName(name).FIndex);
    b = e + 1;
  }
  FIndexText = names;
  FIndexFields = std::move(fields);
  if (Active()) {
    CheckBrowseMode();
    // The row's position in FRows is remembered, as it survives the new sorting while FCur does
    // not. The same record is then current again, at whatever place it has got.
    int row = FCur >= 0 && FCur < static_cast<int>(FVisible.size()) ? FVisible[FCur] : -1;
    ApplyFilter();
    auto it = std::find(FVisible.begin(), FVisible.end(), row);
    MoveTo(it == FVisible.end() ? 0 : static_cast<int>(it - FVisible.begin()));
    NotifySources(TDataSource::Event::DataSet);
  }
}

void TDataSet::SetFilter(const std::string& expression) {
  // Parse first: a bad expression leaves the old filter in force.
  std::shared_ptr<FilterExpr> parsed;
  std::string trimmed = expression;
  while (!trimmed.empty() && std::isspace(static_cast<unsigned char>(trimmed.back())))
    trimmed.pop_back();
  if (!trimmed.empty()) parsed = std::make_shared<FilterExpr>(*this, trimmed);
  // The text is kept as given, even while filtering is off; it takes effect on the rows once
  // SetFiltered turns it on.
  FFilterText = expression;
  FFilter = parsed;
  if (Active() && FFiltered) {
    CheckBrowseMode();
    ApplyFilter();
    First();
    NotifySources(TDataSource::Event::DataSet);
  }
}

void TDataSet::SetFiltered(bool on) {
  if (FFiltered == on) return;
  FFiltered = on;
  if (Active()) {
    CheckBrowseMode();
    ApplyFilter();
    First();
    NotifySources(TDataSource::Event::DataSet);
  }
}

void TDataSet::CalcCurrent() {
  if (!OnCalcFields || FCalcRunning || FCur < 0 || FCur >= static_cast<int>(FVisible.size()))
    return;
  bool any = std::any_of(FFields.begin(), FFields.end(),
                         [](auto& f) { return f->FieldKind != TFieldKind::fkData; });
  if (!any) return;
  TDataSetState saved = FState;
  FCalcRunning = true;
  // The state is written directly and not through SetState, because controls should not hear of
  // this short change. It must be put back on an exception too, or the dataset would refuse
  // ordinary edits from then on.
  FState = TDataSetState::dsCalcFields;
  try {
    OnCalcFields(*this);
  } catch (...) {
    FState = saved;
    FCalcRunning = false;
    throw;
  }
  FState = saved;
  FCalcRunning = false;
}

void TDataSet::MoveTo(int pos) {
  int n = static_cast<int>(FVisible.size());
  // An empty view is both at its beginning and at its end. For other views the two flags are left
  // to the caller, which knows the direction of the move.
  if (n == 0) {
    FCur = -1;
    FBof = FEof = true;
    return;
  }
  // Positions outside are pulled to the nearest record: after the last row is deleted, the one
  // before it becomes current.
  FCur = std::clamp(pos, 0, n - 1);
  CalcCurrent();
}

int TDataSet::RecNo() const {
  // A new record reports the place it will take, as FCur still points to the record that was
  // current before.
  if (FState == TDataSetState::dsInsert) return FInsertPos + 1;
  return FCur < 0 ? 0 : FCur + 1;
}

void TDataSet::SetRecNo(int recNo) {
  CheckBrowseMode();
  if (BeforeScroll) BeforeScroll(*this);
  MoveTo(recNo - 1);
  FBof = FEof = false;
  NotifySources(TDataSource::Event::Scrolled);
  if (AfterScroll) AfterScroll(*this);
}

void TDataSet::First() {
  CheckBrowseMode();
  if (BeforeScroll) BeforeScroll(*this);
  MoveTo(0);
  FBof = true;
  FEof = FVisible.empty();
  NotifySources(TDataSource::Event::Scrolled);
  if (AfterScroll) AfterScroll(*this);
}

void TDataSet::Last() {
  CheckBrowseMode();
  if (BeforeScroll) BeforeScroll(*this);
  MoveTo(static_cast<int>(FVisible.size()) - 1);
  FEof = true;
  FBof = FVisible.empty();
  NotifySources(TDataSource::Event::Scrolled);
  if (AfterScroll) AfterScroll(*this);
}

void TDataSet::Next() {
  CheckBrowseMode();
  // On the last record only the end flag is set; the position stays and no scroll event is sent.
  // Loops that run until the end stop through this flag.
  if (FCur + 1 >= static_cast<int>(FVisible.size())) {
    FEof = true;
    return;
  }
  if (BeforeScroll) BeforeScroll(*this);
  MoveTo(FCur + 1);
  FBof = false;
  FEof = false;
  NotifySources(TDataSource::Event::Scrolled);
  if (AfterScroll) AfterScroll(*this);
}

void TDataSet::Prior() {
  CheckBrowseMode();
  if (FCur <= 0) {
    FBof = true;
    return;
  }
  if (BeforeScroll) BeforeScroll(*this);
  MoveTo(FCur - 1);
  FBof = false;
  FEof = false;
  NotifySources(TDataSource::Event::Scrolled);
  if (AfterScroll) AfterScroll(*this);
}

void TDataSet::Edit() {
  CheckActive();
  if (FState == TDataSetState::dsEdit || FState == TDataSetState::dsInsert) return;
  // With no record to edit, a new one is begun instead, so the caller ends up in insert state.
  if (FVisible.empty()) {
    Insert();
    return;
  }
  if (BeforeEdit) BeforeEdit(*this);
  // Both buffers start as copies of the row. Cancel can simply drop them, and a post can compare
  // them to find what changed.
  FBuffer = FRows[FVisible[FCur]];
  FOldBuffer = FBuffer;
  SetState(TDataSetState::dsEdit);
  if (AfterEdit) AfterEdit(*this);
}

void TDataSet::Insert() {
  CheckBrowseMode();
  if (BeforeInsert) BeforeInsert(*this);
  // Remembers where Post is to put the record: in front of the current one. FCur itself is not
  // moved, which lets Cancel return to the old record.
  FInsertPos = FCur < 0 ? 0 : FCur;
  FBuffer = BlankRow();
  FOldBuffer = FBuffer;
  SetState(TDataSetState::dsInsert);
  // Runs in insert state, so the handler can fill in starting values through the fields.
  if (OnNewRecord) OnNewRecord(*this);
  if (AfterInsert) AfterInsert(*this);
}

void TDataSet::Append() {
  CheckBrowseMode();
  if (BeforeInsert) BeforeInsert(*this);
  // One place behind the last visible record; apart from this the steps are those of Insert.
  FInsertPos = static_cast<int>(FVisible.size());
  FBuffer = BlankRow();
  FOldBuffer = FBuffer;
  SetState(TDataSetState::dsInsert);
  if (OnNewRecord) OnNewRecord(*this);
  if (AfterInsert) AfterInsert(*this);
}

void TDataSet::FieldChanged(TField& f) {
  if (f.OnChange) f.OnChange(f);
  NotifySources(TDataSource::Event::Record, &f);
}

void TDataSet::Post() {
  CheckActive();
  if (FState != TDataSetState::dsEdit && FState != TDataSetState::dsInsert) return;
  if (BeforePost) BeforePost(*this);
  // Checked after BeforePost, so that a handler can still supply a required value.
  for (auto& f : FFields)
    if (f->Required && f->FieldKind == TFieldKind::fkData && FBuffer[f->FIndex].IsNull())
      throw EKVRDatasetError("Field '" + f->FieldName + "' must have a value");
  const bool inserting = FState == TDataSetState::dsInsert;
  // The write-back may fail: the record then stays in edit or insert.
  DoPostRecord(inserting, FOldBuffer, FBuffer);
  if (inserting) {
    // The row is added at the end of FRows, so the positions in FVisible stay right; only the view
    // gets it at the wanted place. The filter isn't run again here, so the record stays visible
    // even if it does not match.
    FRows.push_back(std::move(FBuffer));
    int pos = std::clamp(FInsertPos, 0, static_cast<int>(FVisible.size()));
    FVisible.insert(FVisible.begin() + pos, static_cast<int>(FRows.size()) - 1);
    FCur = pos;
  } else {
    FRows[FVisible[FCur]] = std::move(FBuffer);
  }
  if (!FIndexFields.empty()) {
    // Sorting may move the record, so it is found again by its position in FRows and stays
    // current.
    int row = FVisible[FCur];
    SortView();
    FCur = static_cast<int>(std::find(FVisible.begin(), FVisible.end(), row) - FVisible.begin());
  }
  FBuffer.clear();
  FOldBuffer.clear();
  // The buffers are empty by now, and this step makes CurrentRow return to the stored row.
  SetState(TDataSetState::dsBrowse);
  FBof = FEof = false;
  CalcCurrent();
  NotifySources(TDataSource::Event::DataSet);
  if (AfterPost) AfterPost(*this);
}

void TDataSet::Cancel() {
  if (FState != TDataSetState::dsEdit && FState != TDataSetState::dsInsert) return;
  if (BeforeCancel) BeforeCancel(*this);
  FBuffer.clear();
  FOldBuffer.clear();
  SetState(TDataSetState::dsBrowse);
  // FCur was not changed by Insert or Append, so this returns to the former record and calculates
  // its fields again.
  MoveTo(FCur);
  NotifySources(TDataSource::Event::DataSet);
  if (AfterCancel) AfterCancel(*this);
}

void TDataSet::Delete() {
  CheckActive();
  // A new record is not stored yet, so dropping it is all there is to do and no delete event runs.
  if (FState == TDataSetState::dsInsert) {
    Cancel();
    return;
  }
  if (FVisible.empty())
    throw EKVRDatasetError(Name + ": Cannot perform this operation on an empty dataset");
  if (FState == TDataSetState::dsEdit) Cancel();
  if (BeforeDelete) BeforeDelete(*this);
  // Runs before any row is touched: if the write fails and throws, the record is still there.
  DoDeleteRecord(FRows[FVisible[FCur]]);
  int rowIndex = FVisible[FCur];
  FRows.erase(FRows.begin() + rowIndex);
  FVisible.erase(FVisible.begin() + FCur);
  // Rows behind the erased one have moved down by one. With the view {0, 2, 3} and row 2 deleted,
  // {0, 3} is left and becomes {0, 2}.
  for (auto& v : FVisible)
    if (v > rowIndex) --v;
  MoveTo(FCur);
  if (AfterDelete) AfterDelete(*this);
  NotifySources(TDataSource::Event::DataSet);
  if (AfterScroll) AfterScroll(*this);
}

bool TDataSet::Locate(const std::string& keyFields, const std::vector<std::string>& values,
                      TLocateOptions options) {
  CheckBrowseMode();
  std::vector<TField*> fields;
  std::size_t b = 0;
  while (b <= keyFields.size()) {
    std::size_t e = keyFields.find(';', b);
    if (e == std::string::npos) e = keyFields.size();
    std::string name = keyFields.substr(b, e - b);
    while (!name.empty() && name.front() == ' ') name.erase(0, 1);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    if (!name.empty()) fields.push_back(&FieldByName(name));
    b = e + 1;
  }
  if (fields.size() != values.size())
    throw EKVRDatasetError(Name + ": Locate needs one value per key field");
  for (std::size_t pos = 0; pos < FVisible.size(); ++pos) {
    const Row& row = FRows[FVisible[pos]];
    bool all = true;
    for (std::size_t k = 0; k < fields.size() && all; ++k) {
      // Values are compared as texts, not as numbers, so a stored 5 is not found by 5.0.
      std::string have = row[fields[k]->FIndex].AsString(), want = values[k];
      if (options.CaseInsensitive) {
        have = Lower(have);
        want = Lower(want);
      }
      // A partial key only has to match the beginning, so an empty search text then fits any
      // record.
      all = options.PartialKey ? have.compare(0, want.size(), want) == 0 : have == want;
    }
    if (all) {
      if (BeforeScroll) BeforeScroll(*this);
      MoveTo(static_cast<int>(pos));
      FBof = FEof = false;
      NotifySources(TDataSource::Event::Scrolled);
      if (AfterScroll) AfterScroll(*this);
      return true;
    }
  }
  // Nothing found: the position and the flags stay, though a pending record has already been
  // posted by CheckBrowseMode.
  return false;
}

void TDataSet::Refresh() {
  CheckBrowseMode();
  ApplyFilter();
  MoveTo(FCur);
  NotifySources(TDataSource::Event::DataSet);
}

void TDataSet::ReopenKeepingPosition() {
  CheckBrowseMode();
  TField* key = FindField("Id");
  std::string keyValue = key && FCur >= 0 ? key->AsString() : std::string();
  int recNo = RecNo();
  // Controls are held still while rows and position don't fit together; they get one event at the
  // end. The catch branch has to enable them again, as the count would otherwise stay above zero.
  DisableControls();
  try {
    std::vector<Row> rows;
    DoOpen(rows);
    for (auto& r : rows) r.resize(FFields.size());
    // The old rows are given up only after the new ones have been loaded, so a failed query leaves
    // them in place.
    FRows = std::move(rows);
    ApplyFilter();
  } catch (...) {
    EnableControls();
    throw;
  }
  int pos = -1;
  if (key && !keyValue.empty())
    for (std::size_t p = 0; p < FVisible.size(); ++p)
      if (FRows[FVisible[p]][key->FIndex].AsString() == keyValue) {
        pos = static_cast<int>(p);
        break;
      }
  // The record with the same Id is looked for first. If it is gone, the same record number is
  // used, and MoveTo limits it to the rows there are.
  MoveTo(pos >= 0 ? pos : recNo - 1);
  EnableControls();
  if (AfterScroll) AfterScroll(*this);
}

// ---- in-memory table -----------------------------------------------------

void TKVRMemTable::DoOpen(std::vector<Row>& rows) {
  rows = std::move(FKept);
  // A moved-from vector has no promised content, so it is emptied explicitly. The rows belong to
  // the open dataset from here on.
  FKept.clear();
}

void TKVRMemTable::EmptyTable() {
  FKept.clear();
  if (!Active()) return;
  // A pending record is dropped first, while its rows still exist, so that it can't be posted into
  // the emptied table later.
  Cancel();
  ClearRows();
  Refresh();
}

// ---- query ---------------------------------------------------------------

namespace {

// Skips blanks and comments; answers the position of the next token.
std::size_t SkipSpaceAndComments(const std::string& s, std::size_t i) {
  for (;;) {
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    if (s.compare(i, 2, "/*") == 0) {
      auto e = s.find("*/", i + 2);
      // A comment that is never closed runs to the end of the text, which also ends the loop.
      i = e == std::string::npos ? s.size() : e + 2;
    } else if (s.compare(i, 2, "--") == 0) {
      auto e = s.find('\n', i);
      i = e == std::string::npos ? s.size() : e + 1;
    } else {
      return i;
    }
  }
}

// Reads one identifier (bare, `quoted`, "quoted" or [quoted]) at i.
bool ReadIdent(const std::string& s, std::size_t& i, std::string& out) {
  out.clear();
  if (i >= s.size()) return false;
  char c = s[i];
  char close = c == '`' ? '`' : c == '"' ? '"' : c == '[' ? ']' : 0;
  if (close) {
    ++i;
    while (i < s.size()) {
      if (s[i] == close) {
        // A quote character written twice stands for one within the name. This does not apply to
        // square brackets, where the first ] ends the name.
        if (i + 1 < s.size() && s[i + 1] == close && close != ']') {
          out += close;
          i += 2;
          continue;
        }
        ++i;
        return true;
      }
      out += s[i++];
    }
    // The closing character is missing: the answer is false, and i stands at the end of the text.
    return false;
  }
  while (i < s.size() && (std::isalnum(static_cast<unsigned char>(s[i])) || s[i] == '_' ||
                          s[i] == '$' || static_cast<unsigned char>(s[i]) >= 0x80))
    out += s[i++];
  return !out.empty();
}

}  // namespace

void SQLFirstFromTable(const std::string& sql, std::string& schema, std::string& table) {
  schema.clear();
  table.clear();
  // Only a FROM outside all parentheses counts. In SELECT (SELECT MAX(d) FROM a) FROM b the first
  // one has depth 1, and the table is b.
  int depth = 0;
  std::size_t i = 0;
  while (i < sql.size()) {
    std::size_t j = SkipSpaceAndComments(sql, i);
    if (j != i) {
      i = j;
      continue;
    }
    char c = sql[i];
    if (c == '\'') {
      // Texts in quotes are passed over whole, so a from or a parenthesis inside them has no
      // effect. A doubled quote doesn't end the text.
      for (++i; i < sql.size(); ++i)
        if (sql[i] == '\'') {
          if (i + 1 < sql.size() && sql[i + 1] == '\'') {
            ++i;
            continue;
          }
          break;
        }
      ++i;
      continue;
    }
    if (c == '(') {
      ++depth;
      ++i;
      continue;
    }
    if (c == ')') {
      --depth;
      ++i;
      continue;
    }
    if (c == '`' || c == '"' || c == '[') {
      std::string dummy;
      // A quoted name is read and thrown away: a column called "from" is not the keyword.
      ReadIdent(sql, i, dummy);
      continue;
    }
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      std::size_t start = i;
      std::string word;
      ReadIdent(sql, i, word);
      // Digits are skipped one at a time, so a word may be met in its middle: in 1from the letters
      // follow a digit and are not taken as FROM.
      bool boundary = start == 0 || !(std::isalnum(static_cast<unsigned char>(sql[start - 1])) ||
                                      sql[start - 1] == '_');
      if (depth == 0 && boundary && IEquals(word, "from")) {
        std::size_t k = SkipSpaceAndComments(sql, i);
        std::string first, second;
        // Behind FROM may stand a parenthesis instead of a name. Both results stay empty then, and
        // UpdateTarget reports that there is no table to post to.
        if (!ReadIdent(sql, k, first)) return;
        k = SkipSpaceAndComments(sql, k);
        if (k < sql.size() && sql[k] == '.') {
          k = SkipSpaceAndComments(sql, k + 1);
          if (ReadIdent(sql, k, second)) {
            schema = first;
            table = second;
            return;
          }
        }
        table = first;
        return;
      }
      continue;
    }
    ++i;
  }
}

void TKVRQuery::DoOpen(std::vector<Row>& rows) {
  if (!Connection) throw EKVRDBError("EKVRDatasetError", Name + ": no connection");
  // FSent, when set, takes precedence over SQL. The same choice is made wherever the statement is
  // needed, so posts go to the table the rows were read from.
  const std::string& sql = FSent.empty() ? SQL : FSent;
  TKVRDBResult result;
  // Tells the connection that this caller can work with a set of columns it must not change.
  result.MayShareColumns = true;
  Connection->Query(sql, Params, result);
  if (!result.KeptColumns) {
    FColumnSet.reset();
    // The columns belong to this result alone and can be moved. The remembered set is dropped
    // first, because the fields will no longer describe it.
    SetDataColumns(std::move(result.Columns));
  } else if (result.KeptColumns != FColumnSet || FColumnSetFields != FieldCount()) {
    // Reached only when the set is another one or the number of fields has changed since;
    // otherwise the fields already fit and the work is skipped.
    ShareDataColumns(*result.KeptColumns);
    FColumnSet = std::move(result.KeptColumns);
    FColumnSetFields = FieldCount();
  }
  rows = std::move(result.Rows);
}

void TKVRQuery::ExecSQL() {
  if (!Connection) throw EKVRDBError("EKVRDatasetError", Name + ": no connection");
  FRowsAffected = Connection->Execute(FSent.empty() ? SQL : FSent, Params);
}

void TKVRQuery::Refresh() {
  if (!Active())
    throw EKVRDatasetError(Name + ": Cannot perform this operation on a closed dataset");
  ReopenKeepingPosition();
}

TKVRQuery::Target TKVRQuery::UpdateTarget() const {
  Target t;
  // An explicit UpdateTable takes precedence over the statement. Its parts may be quoted: a point
  // inside quotes belongs to the name, one between them separates schema and table.
  if (!UpdateTable.empty()) {
    std::size_t i = 0;
    std::string first, second;
    ReadIdent(UpdateTable, i, first);
    if (i < UpdateTable.size() && UpdateTable[i] == '.') {
      ++i;
      ReadIdent(UpdateTable, i, second);
      t.Schema = first;
      t.Table = second;
    } else {
      t.Table = first;
    }
  } else {
    SQLFirstFromTable(FSent.empty() ? SQL : FSent, t.Schema, t.Table);
  }
  if (t.Table.empty()) throw EKVRDBError("EKVRDatasetError", Name + ": no table to post to");
  return t;
}

std::string TKVRQuery::QualifiedTarget(const Target& t) const {
  auto* drv = Connection ? Connection->Driver() : nullptr;
  if (!drv) throw EKVRDBError("EKVRDatasetError", Name + ": no connection");
  return (t.Schema.empty() ? std::string() : drv->QuoteIdentifier(t.Schema) + ".") +
         drv->QuoteIdentifier(t.Table);
}

std::vector<int> TKVRQuery::TargetFields(const Target& t, int& keyIndex) const {
  std::vector<int> out;
  keyIndex = -1;
  bool anyOrigin = false;
  // If at least one column tells its origin, the origins decide and columns of other tables are
  // left out, as are computed ones without origin. If none does, all data fields are taken to
  // belong to the target.
  for (int i = 0; i < FieldCount(); ++i)
    if (!Field(i).OriginTable.empty()) anyOrigin = true;
  for (int i = 0; i < FieldCount(); ++i) {
    const TField& f = Field(i);
    if (f.FieldKind != TFieldKind::fkData) continue;
    if (anyOrigin) {
      if (!IEquals(f.OriginTable, t.Table)) continue;
      // Schemas are compared only when both sides name one.
      if (!t.Schema.empty() && !f.OriginSchema.empty() && !IEquals(f.OriginSchema, t.Schema))
        continue;
    }
    // The name in the table counts and not the alias of the statement: for SELECT Name AS Title
    // the write must use Name.
    const std::string& col = f.OriginColumn.empty() ? f.FieldName : f.OriginColumn;
    if (IEquals(col, KeyField)) {
      if (keyIndex >= 0) continue;  // a second Id of the same table (self join) is not ours
      keyIndex = i;
    }
    out.push_back(i);
  }
  if (keyIndex < 0)
    throw EKVRDBError("EKVRDatasetError",
                      Name + ": the update table " + t.Table + " has no " + KeyField + " field");
  return out;
}

void TKVRQuery::WriteOneRow(const std::string& sql, const std::vector<TKVRValue>& params,
                            const std::string& table, const std::string& key, const char* what) {
  // Exactly one row, or nothing at all: a duplicated key rolls the write back.
  TKVRDBDriver& drv = *Connection->Driver();
  // The statement runs in a write of its own, so that it can be taken back once the number of rows
  // is known.
  drv.BeginWrite();
  std::int64_t n = 0;
  try {
    n = Connection->Execute(sql, params);
  } catch (...) {
    // Rolled back before the error goes on, so no write is left open on the shared driver.
    drv.RollbackWrite();
    throw;
  }
  if (n != 1) {
    drv.RollbackWrite();
    throw EKVRDBError("EKVRDatasetError",
                      Name + ": " +
                          (n == 0 ? "no row of " + table + " has " + KeyField + " '" + key + "'"
                                  : std::to_string(n) + " rows of " + table + " have " + KeyField +
                                        " '" + key + "'") +
                          "; the record was not " + what);
  }
  drv.CommitWrite();
}

const TKVRQuery::TPostPlan& TKVRQuery::PostPlan() {
  auto* drv = Connection ? Connection->Driver() : nullptr;
  if (!drv) throw EKVRDBError("EKVRDatasetError", Name + ": no connection");
  const std::string& sent = FSent.empty() ? SQL : FSent;
  TPostPlan& p = FPostPlan;
  // The plan is kept as long as driver, statement and fields are the same. The key is UpdateTable,
  // a line break and the statement, compared piece by piece so that no text is built on each post.
  bool same = p.Driver == drv && p.Fields.size() == static_cast<std::size_t>(FieldCount()) &&
              p.Statement.size() == UpdateTable.size() + 1 + sent.size() &&
              p.Statement.compare(0, UpdateTable.size(), UpdateTable) == 0 &&
              p.Statement[UpdateTable.size()] == '\n' &&
              p.Statement.compare(UpdateTable.size() + 1, std::string::npos, sent) == 0;
  // The plan stores field indexes, so each position must still hold the same field object; an
  // equal count alone would not show that.
  for (std::size_t i = 0; same && i < p.Fields.size(); ++i) same = p.Fields[i] == &Field(static_cast<int>(i));
  if (same) return p;
  // Built apart and taken over at the end: if a step throws, the old plan is not left half
  // changed. A new plan also starts without an INSERT text and without quoted names.
  TPostPlan fresh;
  fresh.To = UpdateTarget();
  fresh.Columns = TargetFields(fresh.To, fresh.Key);
  fresh.Qualified = QualifiedTarget(fresh.To);
  // Quoted as the posts come to need them: an update names only what changed.
  fresh.Quoted.resize(static_cast<std::size_t>(FieldCount()));
  fresh.Statement = UpdateTable + "\n" + sent;
  fresh.Driver = drv;
  for (int i = 0; i < FieldCount(); ++i) fresh.Fields.push_back(&Field(i));
  p = std::move(fresh);
  return p;
}

void TKVRQuery::DoPostRecord(bool inserting, const Row& oldRow, const Row& newRow) {
  TPostPlan& plan = FPostPlan;
  PostPlan();
  const int key = plan.Key;
  auto col = [&](int i) -> const std::string& {
    // Filled at the first use of a column and reused by later posts with the same plan.
    std::string& quoted = plan.Quoted[static_cast<std::size_t>(i)];
    if (quoted.empty()) {
      const TField& f = Field(i);
      quoted = Connection->Driver()->QuoteIdentifier(f.OriginColumn.empty() ? f.FieldName : f.OriginColumn);
    }
    return quoted;
  };
  std::vector<TKVRValue> params;
  params.reserve(plan.Columns.size() + 1);
  if (inserting) {
    if (newRow[key].IsNull() || newRow[key].AsString().empty())
      throw EKVRDBError("EKVRDatasetError", Name + ": a new record needs its " + KeyField);
    // A null column is left out: the table's default applies.
    bool sameShape = !plan.InsertSQL.empty() && plan.InsertLeftOut.size() == plan.Columns.size();
    for (std::size_t c = 0; c < plan.Columns.size(); ++c) {
      const TKVRValue& v = newRow[plan.Columns[c]];
      // The kept INSERT fits only if the same columns are null as before. The loop goes on after a
      // mismatch because the parameters are needed in any case.
      if (sameShape && plan.InsertLeftOut[c] != v.IsNull()) sameShape = false;
      if (!v.IsNull()) params.push_back(v);
    }
    // Columns, marks and parameters must follow the same order, that of plan.Columns. With Id and
    // Name given and Note null, the text names Id and Name with the marks ?,? and remembers that
    // the third was left out. The key is never null here, so the list isn't empty.
    if (!sameShape) {
      std::string cols, marks;
      plan.InsertLeftOut.assign(plan.Columns.size(), false);
      for (std::size_t c = 0; c < plan.Columns.size(); ++c) {
        const int i = plan.Columns[c];
        if (newRow[i].IsNull()) {
          plan.InsertLeftOut[c] = true;
          continue;
        }
        if (!cols.empty()) cols += ',';
        cols += col(i);
        marks += marks.empty() ? "?" : ",?";
      }
      plan.InsertSQL = "INSERT INTO " + plan.Qualified + " (" + cols + ") VALUES (" + marks + ")";
    }
    WriteOneRow(plan.InsertSQL, params, plan.To.Table, oldRow[key].AsString(), "saved");
    return;
  }
  std::string sets;
  for (int i : plan.Columns) {
    // Null and not null always count as different, whatever the comparison of the values says.
    if (newRow[i] == oldRow[i] && newRow[i].IsNull() == oldRow[i].IsNull()) continue;
    if (!sets.empty()) sets += ',';
    sets += col(i);
    sets += "=?";
    params.push_back(newRow[i]);
  }
  // An unchanged record still proves that its row is there.
  if (sets.empty()) {
    sets = col(key) + "=?";
    params.push_back(oldRow[key]);
  }
  const std::string sql = "UPDATE " + plan.Qualified + " SET " + sets + " WHERE " + col(key) + "=?";
  // The condition uses the old key, so the row is found even when the key itself is being changed.
  // It is added last because its mark stands last in the statement.
  params.push_back(oldRow[key]);
  WriteOneRow(sql, params, plan.To.Table, oldRow[key].AsString(), "saved");
}

void TKVRQuery::DoDeleteRecord(const Row& row) {
  Target t = UpdateTarget();
  int key = -1;
  // Called for the position of the key only; it also throws when the table has no key field,
  // before anything is deleted.
  TargetFields(t, key);
  const TField& kf = Field(key);
  std::string sql = "DELETE FROM " + QualifiedTarget(t) + " WHERE " +
                    Connection->Driver()->QuoteIdentifier(
                        kf.OriginColumn.empty() ? kf.FieldName : kf.OriginColumn) +
                    "=?";
  // The row comes from FRows, and Delete has cancelled any edit before, so the key is the stored
  // one and not a changed one.
  WriteOneRow(sql, {row[key]}, t.Table, row[key].AsString(), "deleted");
}

}  // namespace kvr
