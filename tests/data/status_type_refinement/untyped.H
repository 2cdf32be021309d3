#ifndef C_STATUS_TYPE_REFINEMENT_H
#define C_STATUS_TYPE_REFINEMENT_H

template  < typename MIXIN_LAYER_PARAMETER > 
class c_status_type_refinement :  public MIXIN_LAYER_PARAMETER { 
 public  : 
    typedef typename MIXIN_LAYER_PARAMETER::  SUPERCLASS_;
    typedef condition_impl < typename MIXIN_LAYER_PARAMETER:: > ;
    typedef typename MIXIN_LAYER_PARAMETER::c  c;

} ;

#endif
