/*
 * Forwards the stream operators to the objects' virtual methods; insertion returns `out`, whatever
 * ToAsciiStream returned.
 */
#include "engine/foundation/dw_string_streamable.h"

namespace dwsinger2 {

std::istream& operator>>(std::istream& in, IStringReadable& r) { return r.FromAsciiStream(in); }

std::ostream& operator<<(std::ostream& out, const IStringWritable& w) {
  w.ToAsciiStream(out);
  return out;
}

}  // namespace dwsinger2
