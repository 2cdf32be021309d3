#ifndef TYPED_H
#define TYPED_H

class typed { 
 public  : 
  typedef status < std::array<int, 0x10> > SIZES;
  typedef status < std::integral_constant<unsigned long, 10u> > COUNT;
  typedef status < std::integral_constant<long long, 1'000'000LL> > BIG;
  typedef status < std::integral_constant<char, 'a'> > LETTER;
  typedef status < std::integral_constant<wchar_t, L'\n'> > NEWLINE;
  typedef status < std::integral_constant<int, -1> > BELOW;
  typedef status < std::array<char, sizeof(long) * 2 + 0b1> > BYTES;
  typedef status < std::integral_constant<int, 017 % 4> > OCTAL;
  typedef status < long unsigned int > WIDE;
  typedef status < long double > PRECISE;
  typedef status < std::map<std::string, std::vector<int>> > TABLE;
  typedef status < std::function<void(int, const char*)> > HANDLER;
  typedef status < std::set<int, std::less<>> > ORDER;
  typedef status < std::shared_ptr<int[]> > SHARED;
  typedef status < std::array<int[2], 3> > GRID;
  typedef status < const char* volatile* > POINTER;
  typedef status < typename std::vector<int>::size_type > SIZE;
  typedef status < struct std::pair<int, long> > PAIR;


  class TYPED { 
   public  : 
    virtual const std::string& name(std::unique_ptr<int> owned, int&& moved, const volatile int* p) = 0;
    virtual std::unique_ptr<int[]> buffer(std::function<bool(const std::string&)> accept, unsigned char c) = 0;
    virtual std::tuple<> nothing() = 0;
  } ;
} ;

#endif
