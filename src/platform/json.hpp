#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace leaf {

// Where and why a text is not JSON. offset counts bytes from the start; line and column count
// from 1, the column in bytes.
struct JsonError {
  std::string what;
  size_t offset = 0;
  int line = 1;
  int column = 1;
  // "expected ':' after a member name at line 2, column 7"
  std::string Describe() const;
};

// A strict JSON reader that hands out one token at a time, for readers that fill their own
// records as they go instead of building a tree. Strict as RFC 8259: no comments, no trailing
// commas, strings of valid UTF-8 only, numbers in JSON's own form, one value and nothing after it
// but white space; a zero byte after the value ends the text, and a leading UTF-8 byte order mark
// is passed over. Integers that fit in 64 bits
// come as Int; every other number as Float, and a number too big for a double is an error.
class JsonReader {
 public:
  enum class Token : uint8_t {
    BeginObject,
    EndObject,
    BeginArray,
    EndArray,
    Key,  // a member name; its value comes next
    String,
    Int,
    Float,
    Bool,
    Null,
    End,    // the document is complete (returned again on every later call)
    Error,  // error() tells why (returned again on every later call)
  };
  // Deeper documents are refused: nothing we store nests past a handful of levels, and a tree
  // built from a hostile one must not run the stack out.
  static constexpr int kMaxDepth = 256;

  explicit JsonReader(std::string_view text);

  Token Next();
  // After BeginObject or BeginArray: passes over the rest of that value. False on an error.
  bool SkipValue();

  // The text of a Key or String, valid until the next token of the same kind.
  std::string_view text() const { return text_; }
  int64_t integer() const { return integer_; }
  // A Float's value, or an Int's as a double.
  double number() const { return number_; }
  bool boolean() const { return boolean_; }
  int depth() const { return static_cast<int>(stack_.size()); }
  const JsonError& error() const { return error_; }
  // The value just read, for a message about it: 1.5, true, null, the text "777" (a long one
  // cut short), a list, a record.
  std::string Describe(Token value) const;

 private:
  enum class Want : uint8_t { Value, FirstKey, Key, FirstElement, AfterValue, Done, Failed };
  Token Fail(std::string what, size_t at);
  Token Fail(std::string what) { return Fail(std::move(what), pos_); }
  Token Value();
  Token Member();
  Token Close();  // past the '}' or ']' under pos_
  Token ReadString(Token kind);
  Token ReadNumber();
  Token ReadLiteral();
  void SkipSpace();

  std::string_view in_;
  size_t pos_ = 0;
  Want want_ = Want::Value;
  std::string stack_;  // '{' or '[' for each open container
  std::string_view text_;
  std::string key_buffer_, string_buffer_;  // names and strings that held escapes
  int64_t integer_ = 0;
  double number_ = 0;
  bool boolean_ = false;
  JsonError error_;
};

struct JsonMember;

// A JSON value: null, a boolean, a number (a 64-bit integer or a double), a string, an array,
// or an object that keeps its members in the order they came.
class Json {
 public:
  enum class Type : uint8_t { Null, Bool, Int, Float, String, Array, Object };
  using Members = std::vector<JsonMember>;
  using Elements = std::vector<Json>;

  // Defined below JsonMember: the value's storage needs it whole.
  Json() = default;
  Json(std::nullptr_t);
  Json(bool b);
  Json(int i);
  Json(int64_t i);
  Json(double d);
  Json(const char* s);
  Json(std::string_view s);
  Json(std::string s);
  static Json Array(std::initializer_list<Json> elements = {});
  static Json Object(std::initializer_list<JsonMember> members = {});

  // The text as a value; nullopt when it is not JSON (error, when given, says why and where).
  static std::optional<Json> Parse(std::string_view text, JsonError* error = nullptr);

  Type type() const { return static_cast<Type>(v_.index()); }
  bool is_null() const { return type() == Type::Null; }
  bool is_bool() const { return type() == Type::Bool; }
  bool is_int() const { return type() == Type::Int; }
  bool is_number() const { return type() == Type::Int || type() == Type::Float; }
  bool is_string() const { return type() == Type::String; }
  bool is_array() const { return type() == Type::Array; }
  bool is_object() const { return type() == Type::Object; }

  // The value as the kind asked for, or the fallback when it is not of that kind. A Float read
  // as an integer is cut toward zero and held to the int64 range; an Int read as a double is
  // converted.
  bool AsBool(bool fallback = false) const;
  int64_t AsInt(int64_t fallback = 0) const;
  double AsDouble(double fallback = 0) const;
  const std::string& AsString() const;  // empty when not a string

  // Objects: the member named key, or nullptr (also when this is not an object). Set replaces
  // the member's value where it is, or adds the member at the end; a null value becomes an
  // object first.
  const Json* Find(std::string_view key) const;
  Json& Set(std::string_view key, Json value);
  const Members& members() const;  // empty when not an object
  // Arrays: the elements (empty when not an array); Push adds one, a null value becoming an
  // array first.
  const Elements& elements() const;
  void Push(Json value);
  // Elements of an array, members of an object, 0 for anything else.
  size_t size() const;
  // A missing member or element reads as null.
  const Json& operator[](std::string_view key) const;
  const Json& operator[](size_t index) const;

  // Compact text: no spaces, members in their order, strings as AppendJsonString writes them.
  std::string Dump() const;
  void Dump(std::string& out) const;

  bool operator==(const Json& other) const;

 private:
  std::variant<std::monostate, bool, int64_t, double, std::string, Elements, Members> v_;
};

struct JsonMember {
  std::string key;
  Json value;
  bool operator==(const JsonMember& other) const = default;
};

inline Json::Json(std::nullptr_t) {}
inline Json::Json(bool b) : v_(b) {}
inline Json::Json(int i) : v_(int64_t{i}) {}
inline Json::Json(int64_t i) : v_(i) {}
inline Json::Json(double d) : v_(d) {}
inline Json::Json(const char* s) : v_(std::string(s)) {}
inline Json::Json(std::string_view s) : v_(std::string(s)) {}
inline Json::Json(std::string s) : v_(std::move(s)) {}

// s as a JSON string with its quotes. Quotes, backslashes and control characters are escaped
// (\b \f \n \r \t by name, the rest as \u00xx); everything else is written as it is, except that
// bytes which are not UTF-8 become U+FFFD, one for each broken sequence, so the text always reads
// again.
void AppendJsonString(std::string& out, std::string_view s);
// A stored text in a message: "the text \"777\"", a long one cut short with "...".
std::string DescribeText(std::string_view s);

}  // namespace leaf
