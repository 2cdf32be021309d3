#ifndef VP_H
#define VP_H

class vp { 
 public  : 


  class VP { 
   public  : 
    virtual void refresh() = 0;
  } ;
} ;

#endif
