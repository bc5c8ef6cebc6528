// The main of a test program that holds the tests of several sources. With
// --kvr_source=<path of a source in the tree> it runs only the tests defined
// in that source, so that CTest keeps one test per source (under the source's
// own name) while the sources share one program to link. Without it, every
// test of the program runs.
#include <gtest/gtest.h>

#include <cstring>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  std::string source;
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--kvr_source=", 13) == 0) source = std::string("/") + (argv[i] + 13);
  if (!source.empty()) {
    auto ends = [&](const char* file) {
      const std::size_t n = std::strlen(file);
      return n >= source.size() &&
             source.compare(0, std::string::npos, file + n - source.size()) == 0;
    };
    std::string filter;
    const auto& unit = *::testing::UnitTest::GetInstance();
    for (int i = 0; i < unit.total_test_suite_count(); ++i) {
      const auto* suite = unit.GetTestSuite(i);
      for (int j = 0; j < suite->total_test_count(); ++j) {
        const auto* test = suite->GetTestInfo(j);
        const std::string file = test->file();
        if (file.size() < 4 || file.compare(file.size() - 4, 4, ".cpp") != 0) {
          // Its source is no test of its own: it would never run.
          std::cerr << suite->name() << "." << test->name() << " is defined in " << file
                    << ", not in a test source" << std::endl;
          return 1;
        }
        if (!ends(test->file())) continue;
        if (!filter.empty()) filter += ':';
        filter.append(suite->name()).append(".").append(test->name());
      }
    }
    if (filter.empty()) {
      std::cerr << "no test is defined in " << source.substr(1) << std::endl;
      return 1;
    }
    GTEST_FLAG_SET(filter, filter);
  }
  return RUN_ALL_TESTS();
}
