// mcgen-gen-canned: a generator for the tests, which answers what a test
// wrote for it beforehand. It takes its options from the request's
// "options", blank-separated words:
//   answer=FILE   print FILE as the answer (else an empty answer, "{}")
//   request=FILE  save the request into FILE first
//   stderr=WORD   print WORD on standard error
//   large=N       answer with one file, large.txt, of N bytes
//   exit=N        exit with status N after answering
//   hang          sleep for a day before answering
//   signal        kill itself with SIGKILL before answering
// Run under a name that ends in "unread" (a link to it), it reads none of
// the request and answers "{}".
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// The request's options, as mcgen writes them: "options": "...", with no
// escapes in the words the tests use.
std::vector<std::string> optionsOf(const std::string& request) {
  const std::string key = "\"options\": \"";
  const std::size_t start = request.find(key);
  if (start == std::string::npos) return {};
  const std::size_t end = request.find('"', start + key.size());
  std::istringstream words(request.substr(start + key.size(), end - start - key.size()));
  return {std::istream_iterator<std::string>(words), std::istream_iterator<std::string>()};
}

// The value of "NAME=VALUE" among `options`, or none.
bool valueOf(const std::vector<std::string>& options, const std::string& name, std::string& value) {
  for (const std::string& option : options) {
    if (option.compare(0, name.size() + 1, name + "=") == 0) {
      value = option.substr(name.size() + 1);
      return true;
    }
  }
  return false;
}

bool has(const std::vector<std::string>& options, const std::string& word) {
  for (const std::string& option : options) {
    if (option == word) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string program = argc > 0 ? argv[0] : "";
  const bool unread = program.size() >= 6 && program.compare(program.size() - 6, 6, "unread") == 0;
  std::string request;
  if (!unread) request.assign(std::istreambuf_iterator<char>(std::cin), {});
  const std::vector<std::string> options = optionsOf(request);
  std::string value;
  if (valueOf(options, "request", value)) std::ofstream(value, std::ios::binary) << request;
  if (valueOf(options, "stderr", value)) std::cerr << value << std::endl;
  if (has(options, "hang")) std::this_thread::sleep_for(std::chrono::hours(24));
  if (has(options, "signal")) ::kill(::getpid(), SIGKILL);
  if (valueOf(options, "large", value)) {
    std::cout << "{\"files\": [{\"name\": \"large.txt\", \"content\": \""
              << std::string(std::stoul(value), 'x') << "\"}]}\n";
  } else if (valueOf(options, "answer", value)) {
    std::ifstream answer(value, std::ios::binary);
    std::cout << answer.rdbuf();
  } else {
    std::cout << "{}\n";
  }
  std::cout.flush();
  return valueOf(options, "exit", value) ? std::atoi(value.c_str()) : 0;
}
