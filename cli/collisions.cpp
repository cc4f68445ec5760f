// A batch's collisions: files compared by device and inode where they exist, by
// their folder's device and inode and their name where they do not yet.
#include "cli/collisions.h"

#include <sys/stat.h>

#include <map>
#include <tuple>

#include "platform/win/paths.h"
#include "platform/win/text.h"

namespace cli {
namespace {

// What a path names: an existing file (links followed, as a save follows them), or
// a name in an existing folder, or (neither) the path's text itself.
using FileKey = std::tuple<int, dev_t, ino_t, std::string>;

FileKey KeyOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) return {0, st.st_dev, st.st_ino, std::string()};
  const std::string folder = FolderOf(path);
  if (::stat(folder.c_str(), &st) == 0) return {1, st.st_dev, st.st_ino, NameOf(path)};
  return {2, 0, 0, AbsolutePath(path)};
}

}  // namespace

std::vector<std::string> BatchCollisions(const std::vector<Conversion>& jobs) {
  std::vector<std::string> refused(jobs.size());
  std::vector<FileKey> inputs, outputs;
  std::map<FileKey, std::size_t> inputOf;                 // a file -> the first job that reads it
  std::map<FileKey, std::vector<std::size_t>> writersOf;  // a file -> the jobs that would write it
  for (std::size_t j = 0; j < jobs.size(); ++j) {
    inputs.push_back(KeyOf(jobs[j].input.path));
    outputs.push_back(KeyOf(jobs[j].output.path));
    // A file named twice is converted once, by its first name.
    if (inputOf.emplace(inputs[j], j).second) writersOf[outputs[j]].push_back(j);
  }
  for (std::size_t j = 0; j < jobs.size(); ++j) {
    const std::string output = ShownName(jobs[j].output.shown);
    if (const std::size_t first = inputOf[inputs[j]]; first != j) {
      refused[j] = "it is also given as " + ShownName(jobs[first].input.shown);
      continue;
    }
    const std::vector<std::size_t>& writers = writersOf[outputs[j]];
    const auto read = inputOf.find(outputs[j]);
    if (read != inputOf.end() && outputs[j] != inputs[j]) {
      // The output would replace another file of the batch before (or after) it is read.
      refused[j] = output + " would replace " + ShownName(jobs[read->second].input.shown) + ", an input of this batch";
    } else if (read != inputOf.end()) {
      // In place: only while no other input would write the file as well.
      for (std::size_t other : writers)
        if (other != j) {
          refused[j] = output + " would also be written from " + ShownName(jobs[other].input.shown);
          break;
        }
    } else if (writers.front() != j) {
      // A new file: the first input that writes it does.
      refused[j] = output + " would also be written from " + ShownName(jobs[writers.front()].input.shown);
    }
  }
  return refused;
}

}  // namespace cli
