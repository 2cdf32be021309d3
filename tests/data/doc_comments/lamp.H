#ifndef LAMP_H
#define LAMP_H

/// A lamp that shines on request.
///
/// It keeps no status.
class lamp { 
 public  : 


  class LAMP { 
   public  : 
    /// Makes the lamp shine.
    /// @param times How often to flash first.
    /// @param seconds How long each flash lasts, in seconds.
    virtual void shine(int times, double seconds) = 0;
    /// The flashes so far.
    virtual unsigned flashes() = 0;
  } ;
} ;

#endif
