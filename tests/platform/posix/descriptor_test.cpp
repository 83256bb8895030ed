#include "platform/posix/descriptor.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/posix/held_directories.h"

namespace tessarv::platform {
namespace {

bool isOpen(int fd) {
  return ::fcntl(fd, F_GETFD) != -1 || errno != EBADF;
}

// However often it is moved (a vector that grows moves its elements), a
// descriptor is closed exactly once, by its last owner.
TEST(DescriptorTest, IsClosedOnceByItsLastOwner) {
  const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  {
    Descriptor first(fd);
    Descriptor second(std::move(first));
    EXPECT_EQ(first.get(), -1);
    std::vector<Descriptor> all;
    all.push_back(std::move(second));
    for (int i = 0; i < 20; ++i) all.emplace_back(-1);
    Descriptor assigned(-1);
    assigned = std::move(all.front());
    EXPECT_EQ(assigned.get(), fd);
    all.clear();
    EXPECT_TRUE(isOpen(fd));
  }
  EXPECT_FALSE(isOpen(fd));
}

// A held directory owns its descriptor: a copy would close it twice, and a
// held directory dropped on the way (an exception while it is kept) must
// close it.
TEST(DescriptorTest, AHeldDirectoryOwnsItsDescriptor) {
  EXPECT_FALSE(std::is_copy_constructible_v<HeldDirectory>);
  EXPECT_FALSE(std::is_copy_assignable_v<HeldDirectory>);
  EXPECT_TRUE(std::is_nothrow_move_constructible_v<HeldDirectory>);
  const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  {
    HeldDirectory held;
    held.fd = Descriptor(fd);
  }
  EXPECT_FALSE(isOpen(fd));
}

}  // namespace
}  // namespace tessarv::platform
