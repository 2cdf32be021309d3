#ifndef SB_STATUS_CONSTRAINT__UPDATES__H
#define SB_STATUS_CONSTRAINT__UPDATES__H

template  < typename MIXIN_LAYER_PARAMETER > 
class sb_status_constraint__updates_ :  public MIXIN_LAYER_PARAMETER { 
 public  : 
} ;

#endif
