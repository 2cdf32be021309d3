#ifndef MODEL_DOCUMENTED_H
#define MODEL_DOCUMENTED_H

#include <string>

// What the model file says of an element in its doc comment; empty for
// none. The text is held by whoever builds the model, for the model's life.
class Documented {
 public:
  const std::string& getDocComment() const { return doc ? *doc : none(); }
  void setDocComment(const std::string* text) { doc = text; }

 private:
  static const std::string& none() {
    static const std::string empty;
    return empty;
  }
  const std::string* doc = nullptr;
};

#endif
