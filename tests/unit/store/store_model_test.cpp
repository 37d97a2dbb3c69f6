// A model check of the store: seeded random inserts, deletes, overwrites and
// masked replaces at random places of a buffer of tiny chunks, over a file's
// mapping and over chunks with bytes of their own, compared after every step
// with a plain byte vector; every address found through the ring's index must
// be the one the walk finds.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "platform/file_mapping.h"
#include "store/file_chunks.h"
#include "store/line_edit.h"
#include "store/region_cmds.h"
#include "store/position.h"
#include "store/ring.h"
#include "store_fixture.h"

namespace zimb::test {
namespace {

struct ModelCase {
  const char* name;
  bool mapped;
  uint32_t seed;
};

class StoreModelTest : public StoreTest, public ::testing::WithParamInterface<ModelCase> {
 protected:
  std::string path;

  ~StoreModelTest() override {
    if (!path.empty()) ::unlink(path.c_str());
  }

  // A buffer holding `initial`, in chunks of `chunk` bytes: over a mapping of
  // a file that holds them, or copied into chunks of its own.
  Buffer* make_model_buffer(const std::vector<uint8_t>& initial, uint16_t chunk, bool mapped) {
    if (!mapped) {
      Buffer* b = make_buffer("model", 0, chunk);
      ed.store.read_chunk_size = chunk;
      for (size_t at = 0; at < initial.size(); at += chunk) {
        const auto n = static_cast<uint16_t>(std::min<size_t>(chunk, initial.size() - at));
        Line* c = line_alloc(ed, chunk);
        std::copy(initial.begin() + static_cast<long>(at), initial.begin() + static_cast<long>(at + n), c->l_data);
        c->l_used = n;
        save_chunk(b, c);
      }
      b->b_curline = b->b_header->l_next;
      return b;
    }
    char name[] = "/tmp/zimb-model-XXXXXX";
    const int fd = ::mkstemp(name);
    EXPECT_GE(fd, 0);
    path = name;
    EXPECT_EQ(::write(fd, initial.data(), initial.size()), static_cast<ssize_t>(initial.size()));
    FileMapping* map = file_mapping_make(fd, initial.size());
    ::close(fd);
    EXPECT_NE(map, nullptr);
    Buffer* b = make_buffer("model", 0, chunk);
    ed.store.mapped_chunk_size = chunk;
    EXPECT_EQ(append_mapped(ed, b, map, 0, initial.size()), TRUE);
    b->b_curline = b->b_header->l_next;
    return b;
  }
};

TEST_P(StoreModelTest, RandomEditsMatchAByteVector) {
  const ModelCase& mc = GetParam();
  std::mt19937 rng(mc.seed);
  auto pick = [&rng](uint32_t below) { return below == 0 ? 0u : static_cast<uint32_t>(rng() % below); };

  std::vector<uint8_t> model(3000);
  for (uint8_t& c : model) c = static_cast<uint8_t>(rng());
  ed.store.insert_slack = 5;
  Buffer* b = make_model_buffer(model, 13, mc.mapped);
  Window* w = only_window(b);
  w->w_curline = w->w_topline = b->b_header->l_next;
  Line* replacement = line_make(64);
  Line* mask = line_make(64);

  for (int step = 0; step < 3000; ++step) {
    const auto size = static_cast<uint32_t>(model.size());
    const uint32_t at = pick(size + 1);
    movepos(ed, w, at, POS_CURSOR, false, false);
    ASSERT_EQ(cursor_addr(w), at) << "step " << step;
    const uint8_t byte = static_cast<uint8_t>(rng());
    std::string what;
    switch (pick(5)) {
      case 0: {
        const auto n = static_cast<uint16_t>(1 + pick(40));
        what = "insert " + std::to_string(n);
        ASSERT_EQ(line_insert(ed, n, byte), TRUE);
        model.insert(model.begin() + at, n, byte);
        break;
      }
      case 1: {
        std::vector<uint8_t> block(pick(200));
        for (uint8_t& c : block) c = static_cast<uint8_t>(rng());
        what = "insert block " + std::to_string(block.size());
        ASSERT_EQ(line_insert_bytes(ed, block.data(), static_cast<uint32_t>(block.size())), TRUE);
        model.insert(model.begin() + at, block.begin(), block.end());
        break;
      }
      case 2: {
        const uint32_t n = 1 + pick(120);
        const bool save = pick(2) == 1;
        what = "delete " + std::to_string(n);
        if (save) kill_start(ed);
        ASSERT_EQ(line_delete(ed, n, save), TRUE);
        model.erase(model.begin() + at, model.begin() + std::min(at + n, size));
        break;
      }
      case 3: {
        const auto n = static_cast<uint16_t>(1 + pick(30));
        what = "overwrite " + std::to_string(n);
        line_overwrite(ed, n, byte);
        for (uint32_t i = at; i < std::min(at + n, size); ++i) model[i] = byte;
        break;
      }
      default: {
        const auto len = static_cast<uint16_t>(std::min<uint32_t>(pick(20), size - at));
        const auto r = static_cast<uint16_t>(pick(20));
        replacement->l_used = mask->l_used = r;
        for (uint16_t i = 0; i < r; ++i) {
          replacement->l_data[i] = static_cast<uint8_t>(rng());
          mask->l_data[i] = static_cast<uint8_t>(rng());
        }
        what = "replace " + std::to_string(len) + " by " + std::to_string(r);
        ASSERT_EQ(line_replace(ed, len, replacement, mask), TRUE);
        // The size changes after the shorter of the two; then bytes take the
        // replacement's bits where the mask has 0 bits.
        if (r < len) {
          model.erase(model.begin() + at + r, model.begin() + at + len);
        } else {
          model.insert(model.begin() + at + len, r - len, ' ');
        }
        for (uint16_t i = 0; i < r; ++i) {
          uint8_t& c = model[at + i];
          c = static_cast<uint8_t>((replacement->l_data[i] & ~mask->l_data[i]) | (c & mask->l_data[i]));
        }
        break;
      }
    }
    ASSERT_EQ(bytes_of(b), model) << "step " << step << ": " << what << " at " << at;
    ASSERT_EQ(check_invariants(ed), "") << "step " << step << ": " << what << " at " << at;
    ASSERT_EQ(buffer_end(b), model.size());
    // The index finds the byte the walk finds.
    for (int probe = 0; probe < 3; ++probe) {
      const uint32_t a = pick(static_cast<uint32_t>(model.size()) + 1);
      Line* line = nullptr;
      uint16_t off = 0;
      line_at(b->b_header, a, line, off);
      if (a < model.size()) {
        ASSERT_LT(off, line->l_used);
        ASSERT_EQ(line->l_data[off], model[a]);
      }
      ASSERT_EQ(line_addr(line) + off, a);
    }
  }
  line_release(replacement);
  line_release(mask);
}

INSTANTIATE_TEST_SUITE_P(ChunkKinds, StoreModelTest,
                         ::testing::Values(ModelCase{"OwnBytes", false, 1}, ModelCase{"FileBacked", true, 2},
                                           ModelCase{"FileBackedAgain", true, 3}),
                         [](const ::testing::TestParamInfo<ModelCase>& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace zimb::test
